#pragma once
// Referrals: the player's own code to share, a friend's code to claim once (the server pays
// both of them a bonus, within the first days of the account), and the friends who joined
// with the player's code.
#include <functional>
#include <string>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace shell {

class ReferralScreen : public MoneyScreen {
public:
    using RowMaker = std::function<void(platform::SceneObject& parent, int index, const backend::ReferredFriend&)>;

    platform::InputField* _referalCode = nullptr;
    platform::Text* popupText = nullptr;
    platform::SceneObject* popupPanel = nullptr;
    platform::Text* ownCode = nullptr;
    platform::SceneObject* friendsContent = nullptr;
    platform::SceneObject* emptyNotice = nullptr;
    RowMaker makeRow;

    void OnClaimPrize();
    void OnNotificationFriendPanel();
    // A code the prompt took, ready to claim.
    void offer(const std::string& code);

protected:
    void onEnable() override;

private:
    void popup(const std::string& text);
};

}  // namespace shell

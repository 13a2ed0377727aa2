#pragma once
// Giving coins to another player: the recipient found with the user search, an amount of the
// deposited and won coins (bonus cannot be given), sent for the server to move at once.
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace shell {

class UserSearch;

class TransferScreen : public MoneyScreen {
public:
    UserSearch* search = nullptr;
    platform::InputField* transferAmount = nullptr;
    platform::Text* amountText = nullptr;
    platform::SceneObject* amountpopupPanel = nullptr;
    platform::Text* playerAmount = nullptr;

    void AmountTranfer();
    void SetUPdateProfile();

protected:
    void onCreate() override;
    void onEnable() override;
};

}  // namespace shell

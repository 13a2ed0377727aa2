#pragma once
// Finding the player a transfer goes to: the server's list of players (public fields only),
// narrowed as the name is typed; a tap picks one and asks the server for his account id.
#include <functional>
#include <string>
#include <vector>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace shell {

class UserSearch : public MoneyScreen {
public:
    using EntryMaker = std::function<platform::SceneObject&(platform::SceneObject& parent, int index,
                                                            const std::string& label, std::function<void()> tap)>;
    static constexpr float kRowStep = 100;

    // Set by the scene.
    platform::InputField* searchfeild = nullptr;
    platform::SceneObject* list = nullptr;  // shown while typing
    platform::SceneObject* content = nullptr;
    platform::Text* chosenName = nullptr;
    EntryMaker makeEntry;
    // Told when a player was picked and his id is known.
    std::function<void()> onPicked;

    void OnGetFriend();
    void OnFriendSelected(std::size_t index);
    // The players whose name starts with what is typed (case aside); all when none does.
    std::vector<std::size_t> matching() const;
    const std::vector<backend::FoundPlayer>& players() const { return players_; }

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void filter();
    std::vector<backend::FoundPlayer> players_;
    std::vector<platform::SceneObject*> entries_;
    bool picking_ = false;
};

}  // namespace shell

#pragma once
// The profile editor: the player's display name and avatar. Saving shows them at once in
// the menu, tells the other phones of a room, writes them into the player's user data and
// keeps them on this phone for the next login of the same account.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace platform {
class Image;
class InputField;
class Text;
}  // namespace platform

namespace shell {

class ProfileEditor : public platform::Component {
public:
    // Set by the scene; each may be absent.
    platform::InputField* nameInput = nullptr;
    std::vector<platform::Image*> entries;  // one frame per avatar, in avatar order
    platform::Image* preview = nullptr;
    platform::Text* message = nullptr;
    // The account the choice is kept for (the login name); empty keeps nothing on the phone.
    std::function<std::string()> account;

    void ClickButton(int avatarIndex);
    // False (with the reason shown) when the name cannot be used.
    bool Save();
    int chosen() const { return avatarIndex_; }

protected:
    void onEnable() override;

private:
    void showChoice();
    int avatarIndex_ = 0;
};

}  // namespace shell

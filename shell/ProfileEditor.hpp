#pragma once
// The profile editor: the player's display name and avatar. A player with an account saves
// them on the account server, which offers the avatars; once it has kept them they show at
// once in the menu, go to the other phones of a room and into the player's user data, and
// are kept on this phone too. A guest's choice is kept on this phone only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Image;
class InputField;
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class ProfileEditor : public platform::Component {
public:
    // Set by the scene; each may be absent.
    backend::APIManager* api = nullptr;
    platform::InputField* nameInput = nullptr;
    std::vector<platform::Image*> entries;  // one frame per avatar, in avatar order
    platform::Image* preview = nullptr;
    platform::Text* message = nullptr;
    // The account the choice is kept for (the login name); empty keeps nothing on the phone.
    std::function<std::string()> account;
    // Told once a choice is kept, so a screen showing the player (a match) shows it at once.
    std::function<void()> saved;

    void ClickButton(int avatarIndex);
    // False (with the reason shown) when the name cannot be used; a player with an account
    // sees the panel close once the server has kept the choice.
    bool Save();
    int chosen() const { return avatarIndex_; }
    bool saving() const { return saving_ != nullptr; }

protected:
    void onEnable() override;

private:
    void showChoice();
    // The server's user id when the choice is kept there, else empty.
    std::string serverAccount() const;
    platform::Task offeredAvatars(std::shared_ptr<platform::WebRequest> request);
    platform::Task savedAnswer(std::string name, int avatar);
    void apply(const std::string& name, int avatar);
    int avatarIndex_ = 0;
    std::shared_ptr<platform::WebRequest> saving_;
};

}  // namespace shell

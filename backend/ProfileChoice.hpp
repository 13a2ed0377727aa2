#pragma once
// The display name and avatar a player chose in the profile editor, kept on this phone per
// account (the login name), so that a later login of the same account shows them again and
// another account on the phone never does.
#include <optional>
#include <string>
#include <string_view>

namespace match {
class GameManager;
}
namespace platform {
class Preferences;
}

namespace backend {

class ProfileChoice {
public:
    static constexpr int kAvatars = 22;
    static constexpr std::size_t kMaxNameCharacters = 24;

    // "avatar_01" for index 0.
    static std::string avatarPicture(int index);
    // The avatar index a text names ("5"), when it is one of the game's avatars.
    static std::optional<int> avatarIndex(std::string_view text);
    // Puts the kept choice of `account` into the match state, when there is one.
    static void apply(const platform::Preferences& prefs, std::string_view account, match::GameManager& gm);
    static void keep(platform::Preferences& prefs, std::string_view account, std::string_view name, int avatar);

private:
    static std::string nameKey(std::string_view account);
    static std::string avatarKey(std::string_view account);
};

}  // namespace backend

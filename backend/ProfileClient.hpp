#pragma once
// The player's profile as the account server keeps it: the avatars it offers, and the name
// and avatar the player shows others.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;

struct OfferedAvatar {
    int id = 0;             // the avatar index the rooms share
    std::string name;
    std::string imagePath;  // a picture the game carries, by name, or a URL
};

// What the server said to a profile upload.
struct ProfileAnswer {
    bool saved = false;
    std::string message;
};

class ProfileClient {
public:
    using Request = std::shared_ptr<platform::WebRequest>;
    static Request avatarList(const BackendSettings& settings);
    // Nothing when the answer is not a list; entries with an id outside the game's avatars are left out.
    static std::optional<std::vector<OfferedAvatar>> readAvatars(std::string_view body);
    static Request saveProfile(const BackendSettings& settings, const std::string& uid, const std::string& name,
                               int avatar);
    static ProfileAnswer readSave(std::string_view body);
};

}  // namespace backend

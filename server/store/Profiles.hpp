#pragma once
// The profile a player keeps on the server: the name and avatar other players see and the
// gender of the profile form; and the list of avatars offered.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class Profiles {
public:
    struct Avatar {
        std::int64_t id = 0;
        std::string name;
        std::string imagePath;  // a picture the game carries, by name, or a URL
    };

    explicit Profiles(Store& store) : store_(store) {}

    std::vector<Avatar> avatars();
    std::optional<Avatar> avatar(std::int64_t id);
    // The avatar the player chose, if he chose one that is still offered.
    std::optional<Avatar> avatarOf(std::int64_t user);

    // The caller checks the texts; an empty gender keeps the one kept. An avatar must be one offered.
    void update(std::int64_t user, std::string_view displayName, std::string_view gender);
    bool chooseAvatar(std::int64_t user, std::int64_t avatarId);

private:
    Store& store_;
};

}  // namespace server

#pragma once
// The studio's other games that the menu's "More games" lists: a name and the URL of a
// picture each, in the order the operator added them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class OtherGames {
public:
    struct Game {
        std::int64_t id = 0;
        std::string name;
        std::string imageUrl;  // empty: the game's own icon
    };
    static constexpr std::size_t kMaxNameBytes = 64;
    static constexpr std::size_t kMaxUrlBytes = 512;
    static constexpr std::size_t kMostGames = 30;  // what the menu shows at most

    explicit OtherGames(Store& store) : store_(store) {}
    std::vector<Game> list();
    // Nothing for a name that is empty, too long or holds a control character, a picture that
    // is not an http(s) URL without spaces, or a list already full.
    std::optional<std::int64_t> add(std::string_view name, std::string_view imageUrl);
    bool remove(std::int64_t id);

    static bool validName(std::string_view name);
    static bool validImageUrl(std::string_view url);

private:
    Store& store_;
};

}  // namespace server

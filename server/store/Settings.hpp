#pragma once
// Small operator settings: the computer players' difficulty, whether they may win, and
// the current app version.
#include <string>
#include <string_view>

#include "server/store/Store.hpp"

namespace server {

class Settings {
public:
    explicit Settings(Store& store) : store_(store) {}
    std::string get(std::string_view key, std::string_view fallback = "");
    // Only known keys with values the game understands; false when refused.
    bool set(std::string_view key, std::string_view value);

    // difficulty: Easy or Hard; botswinning: On or Off; version: the current app version text.
    static bool allowed(std::string_view key, std::string_view value);

private:
    Store& store_;
};

}  // namespace server

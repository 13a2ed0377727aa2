#include "server/store/Settings.hpp"

namespace server {

std::string Settings::get(std::string_view key, std::string_view fallback) {
    auto query = store_.db().prepare("SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    return query.step() ? query.text(0) : std::string(fallback);
}

bool Settings::allowed(std::string_view key, std::string_view value) {
    if (key == "difficulty") return value == "Easy" || value == "Hard";
    if (key == "botswinning") return value == "On" || value == "Off";
    if (key == "version")
        return !value.empty() && value.size() <= 32 && value.find_first_of(",:\"{}[]") == std::string_view::npos;
    return false;
}

bool Settings::set(std::string_view key, std::string_view value) {
    if (!allowed(key, value)) return false;
    store_.db().prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)").bind(1, key).bind(2, value).run();
    return true;
}

}  // namespace server

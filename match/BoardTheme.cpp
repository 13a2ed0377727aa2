/*
 * Maps a theme number to its picture name and keeps the choice in the preferences.
 */
#include "match/BoardTheme.hpp"

#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

namespace match {

namespace {
bool listed(int theme) { return theme >= 1 && theme <= BoardTheme::kThemes; }
}  // namespace

// Theme 3 gives "theme_3"; 0 or 9 gives "theme_7".
std::string BoardTheme::picture(int theme) { return "theme_" + std::to_string(listed(theme) ? theme : kDefault); }

int BoardTheme::chosen(platform::Preferences& prefs) {
    if (!prefs.hasKey(kKey)) prefs.setInt(kKey, kDefault);
    const int theme = prefs.getInt(kKey, kDefault);
    // A stored number outside the list stays stored; only the answer becomes the default.
    if (listed(theme)) return theme;
    platform::Log::warn(platform::cat("board theme ", theme, " is not one of the list; the default is shown"));
    return kDefault;
}

void BoardTheme::choose(platform::Preferences& prefs, int theme) {
    if (!listed(theme)) return;
    prefs.setInt(kKey, theme);
    platform::Log::info(platform::cat("Theme ID ", theme));
}

}  // namespace match

#pragma once
// The board's background in a match, chosen in the menu and kept in the preference
// "BGTheme" (1-based). A fresh install gets the seventh, the game's own purple; a stored value
// outside the list is read as that one too.
#include <string>

namespace platform {
class Preferences;
}

namespace match {

class BoardTheme {
public:
    static constexpr const char* kKey = "BGTheme";
    static constexpr int kThemes = 7;
    static constexpr int kDefault = 7;

    static std::string picture(int theme);
    // The chosen theme; creates the preference with the default when it is missing.
    static int chosen(platform::Preferences& prefs);
    static void choose(platform::Preferences& prefs, int theme);
};

}  // namespace match

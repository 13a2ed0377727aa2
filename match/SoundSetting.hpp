#pragma once
// Whether the game plays sound: the settings window's sound switch and the speaker button of
// the menu and the match both decide it. The speaker button, once pressed, wins; the switch
// writes both, so whichever the player touched last holds.
namespace platform {
class Device;
class Preferences;
}  // namespace platform

namespace match {

class SoundSetting {
public:
    static bool audible(const platform::Preferences& prefs);
    // Stores the choice and sets the global volume at once.
    static void set(platform::Device& device, bool on);
    // Sets the global volume from the stored choice; answers whether sound plays.
    static bool apply(platform::Device& device);
};

}  // namespace match

#pragma once
// The settings window: sounds, reminder notifications, vibration, friend requests and
// private-room invitations. Each switch shows the stored choice whenever the window opens
// (the menu's own buttons change some of them too), and a tap takes effect at once and is
// kept in the preferences: 1 means off, 0 or nothing means on.
#include <array>
#include <functional>
#include <string_view>

#include "platform/Component.hpp"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace shell {

class SettingsWindow : public platform::Component {
public:
    enum class Switch { Sounds, Notifications, Vibrations, FriendRequests, PrivateRooms };
    static constexpr int kSwitches = 5;
    static constexpr int kReminderNotification = 1;
    static constexpr const char* kOnPicture = "switch_on";
    static constexpr const char* kOffPicture = "switch_off";

    // Set by the scene; each may be absent.
    std::array<platform::Image*, kSwitches> pictures{};
    std::array<platform::Text*, kSwitches> states{};
    // Told after a switch changed, so the screen redraws its own buttons for sound and vibration.
    std::function<void()> onChanged;

    static std::string_view keyOf(Switch s);
    bool isOn(Switch s) const;
    void toggle(Switch s);
    void set(Switch s, bool on);

protected:
    void onEnable() override;

private:
    void showSwitch(Switch s);
};

}  // namespace shell

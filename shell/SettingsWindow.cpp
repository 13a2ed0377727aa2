/*
 * Reads and writes on/off switches and draws each from the stored value, of which the window keeps
 * no copy. A toggle goes through set, which stores, saves, redraws and then calls onChanged. Sound
 * is read and written through SoundSetting, the other switches through their own preference key.
 */
#include "shell/SettingsWindow.hpp"

#include "match/SoundSetting.hpp"
#include "match/StaticStrings.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Notifications.hpp"
#include "platform/Preferences.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using match::StaticStrings;
using platform::Log;

namespace {
int indexOf(SettingsWindow::Switch s) { return static_cast<int>(s); }
}  // namespace

std::string_view SettingsWindow::keyOf(Switch s) {
    switch (s) {
        case Switch::Sounds: return StaticStrings::SoundsKey;
        case Switch::Notifications: return StaticStrings::NotificationsKey;
        case Switch::Vibrations: return StaticStrings::VibrationsKey;
        case Switch::FriendRequests: return StaticStrings::FriendsRequestesKey;
        case Switch::PrivateRooms: return StaticStrings::PrivateRoomKey;
    }
    return {};
}

bool SettingsWindow::isOn(Switch s) const {
    // The speaker buttons mute too; the switch shows what is heard.
    if (s == Switch::Sounds) return match::SoundSetting::audible(device().preferences());
    // Only 1 reads as off; a key never stored falls back to 0 and so reads as on.
    return device().preferences().getInt(keyOf(s), 0) != 1;
}

void SettingsWindow::onEnable() {
    // The cast needs the enumerators to run from 0 without gaps and kSwitches to match their
    // number.
    for (int i = 0; i < kSwitches; ++i) showSwitch(static_cast<Switch>(i));
}

void SettingsWindow::toggle(Switch s) { set(s, !isOn(s)); }

void SettingsWindow::set(Switch s, bool on) {
    auto& prefs = device().preferences();
    if (s == Switch::Sounds) {
        match::SoundSetting::set(device(), on);
    } else {
        prefs.setInt(keyOf(s), on ? 0 : 1);
    }
    // Turning reminders off also cancels the one already scheduled; turning them on schedules
    // nothing here.
    if (s == Switch::Notifications && !on) {
        Log::info("Clear notifications!");
        device().service<platform::Notifications>().cancel(kReminderNotification);
    }
    // The switch keeps its new position for this run even when the file could not be written.
    if (!prefs.save()) Log::error("Could not store preference value");
    // Redrawn before onChanged, from the value just stored.
    showSwitch(s);
    if (onChanged) onChanged();
}

void SettingsWindow::showSwitch(Switch s) {
    const bool on = isOn(s);
    if (auto* picture = pictures[indexOf(s)]) picture->sprite = on ? kOnPicture : kOffPicture;
    platform::setText(states[indexOf(s)], on ? "On" : "Off");
}

}  // namespace shell

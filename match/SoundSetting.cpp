/*
 * Works out from two stored settings whether sound plays and sets the mixer's volume to match.
 */
#include "match/SoundSetting.hpp"

#include "match/StaticStrings.hpp"
#include "platform/AudioMixer.hpp"
#include "platform/Device.hpp"
#include "platform/Preferences.hpp"

namespace match {

namespace {
constexpr const char* kMutedKey = "Muted";
}

bool SoundSetting::audible(const platform::Preferences& prefs) {
    const int muted = prefs.getInt(kMutedKey, -1);
    // Muted decides when it holds 0 or 1. With neither, EnableSounds does, where 0 or no entry
    // means on.
    if (muted == 0 || muted == 1) return muted == 0;
    return prefs.getInt(StaticStrings::SoundsKey, 0) == 0;
}

void SoundSetting::set(platform::Device& device, bool on) {
    auto& prefs = device.preferences();
    // Both keys store 0 for sound on. They are written before apply, which reads them again.
    prefs.setInt(StaticStrings::SoundsKey, on ? 0 : 1);
    prefs.setInt(kMutedKey, on ? 0 : 1);
    apply(device);
}

bool SoundSetting::apply(platform::Device& device) {
    const bool on = audible(device.preferences());
    device.service<platform::AudioMixer>().volume = on ? 1.f : 0.f;
    return on;
}

}  // namespace match

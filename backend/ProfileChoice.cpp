/*
 * Maps avatar indices to picture names and back, and moves a chosen name and avatar between the
 * preferences and the match state. Both directions build their keys from the account name and do
 * nothing when it is empty.
 */
#include "backend/ProfileChoice.hpp"

#include "match/GameManager.hpp"
#include "platform/Preferences.hpp"

#include <charconv>

namespace backend {

std::string ProfileChoice::avatarPicture(int index) {
    // An index outside 0 to 21 falls back to the first picture. Names count from one: index 8
    // gives "avatar_09", index 9 "avatar_10".
    if (index < 0 || index >= kAvatars) index = 0;
    return std::string("avatar_") + (index < 9 ? "0" : "") + std::to_string(index + 1);
}

std::optional<int> ProfileChoice::avatarIndex(std::string_view text) {
    int index = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole text must be the number: "5x", "" and "22" are all refused.
    if (error != std::errc{} || end != text.data() + text.size() || index < 0 || index >= kAvatars) return std::nullopt;
    return index;
}

std::string ProfileChoice::nameKey(std::string_view account) { return "ProfileName_" + std::string(account); }

std::string ProfileChoice::avatarKey(std::string_view account) { return "ProfileAvatar_" + std::string(account); }

void ProfileChoice::apply(const platform::Preferences& prefs, std::string_view account, match::GameManager& gm) {
    if (account.empty()) return;
    // The default of -1 fails the range test below, so without a kept avatar the match state stays
    // as it was.
    const int avatar = prefs.getInt(avatarKey(account), -1);
    if (avatar >= 0 && avatar < kAvatars) gm.avatarMyIndex = avatar;
    const auto name = prefs.getString(nameKey(account));
    if (!name.empty()) gm.nameMy = name;
}

void ProfileChoice::keep(platform::Preferences& prefs, std::string_view account, std::string_view name, int avatar) {
    if (account.empty()) return;
    prefs.setString(nameKey(account), name);
    prefs.setInt(avatarKey(account), avatar);
}

}  // namespace backend

#include "server/store/Settings.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/money/MinorUnits.hpp"

namespace server {

namespace {
constexpr std::int64_t kMostVideoRewardCoins = 100000;

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return n;
}

bool plainText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n') || u == 0x7F;
    });
}
}  // namespace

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
    if (key == "about_us") return !value.empty() && value.size() <= kMaxAboutBytes && plainText(value);
    if (key == "video_reward") {
        const auto coins = wholeNumber(value);
        return coins && *coins > 0 && *coins <= kMostVideoRewardCoins;
    }
    if (key == "video_rewards_per_day") {
        const auto n = wholeNumber(value);
        return n && *n >= 0 && *n <= kMostVideoRewardsPerDay;
    }
    if (key == "computer_wait_seconds") {
        const auto seconds = wholeNumber(value);
        return seconds && *seconds >= 0 && *seconds <= kMostComputerWaitSeconds;
    }
    return false;
}

bool Settings::set(std::string_view key, std::string_view value) {
    if (!allowed(key, value)) return false;
    store_.db().prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)").bind(1, key).bind(2, value).run();
    return true;
}

// A stored value is one `set` allowed; a default stands in for anything else.
std::int64_t Settings::videoReward() {
    const auto text = get("video_reward");
    const auto coins = wholeNumber(text);
    return (coins && allowed("video_reward", text) ? *coins : kDefaultVideoRewardCoins) *
           platform::MinorUnits::kPerCoin;
}

Settings::ComputerPlayers Settings::computerPlayers() {
    const auto difficulty = get("difficulty");
    const auto isHard = std::equal(difficulty.begin(), difficulty.end(), std::string_view("hard").begin(),
                                   std::string_view("hard").end(),
                                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    const auto wait = get("computer_wait_seconds");
    const auto seconds = wholeNumber(wait);
    return {get("botswinning") == "On", isHard,
            seconds && allowed("computer_wait_seconds", wait) ? *seconds : kDefaultComputerWaitSeconds};
}

int Settings::videoRewardsPerDay() {
    const auto text = get("video_rewards_per_day");
    const auto n = wholeNumber(text);
    return n && allowed("video_rewards_per_day", text) ? static_cast<int>(*n) : kDefaultVideoRewardsPerDay;
}

}  // namespace server

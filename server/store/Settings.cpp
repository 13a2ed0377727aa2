/*
 * Keeps operator settings as text rows in the settings table and turns them into typed values. The
 * rules in allowed work in both directions: set refuses what they reject, and the readers of
 * numbers, lists and gateway values check the stored text again before using it. Coins are stored
 * whole and become minor units only on reading. No value is cached here, so each read queries the
 * store again.
 */
#include "server/store/Settings.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/money/MinorUnits.hpp"

namespace server {

namespace {
constexpr std::int64_t kMostVideoRewardCoins = 100000;

// The whole text must be the number: "12x" stops at the x and is refused, as are a leading plus or
// space and a value too big for 64 bits. A minus sign is accepted, so callers check the range
// themselves.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Splits on spaces and drops empty pieces, so "50  500" with two spaces still gives two words. The
// views point into the given text, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto space = text.find(' ');
        if (space != 0) out.push_back(text.substr(0, space));
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    return out;
}

// Shared cap for the daily and referral rewards, a wheel sector and the minimum withdrawal;
// changing it moves all four.
constexpr std::int64_t kMostRewardCoins = 1000000;

// A reward that is claimed must give something.
bool rewardCoins(std::string_view text) {
    const auto coins = wholeNumber(text);
    return coins && *coins >= 1 && *coins <= kMostRewardCoins;
}

// Reads "coins:weight": "50:30" gives 50 coins, held in minor units, with weight 30. Coins may be
// 0 but a weight must be at least 1. A second colon is refused, because the part after the first
// must be a whole number.
std::optional<Settings::WheelSector> sectorOf(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto coins = wholeNumber(text.substr(0, colon));
    const auto weight = wholeNumber(text.substr(colon + 1));
    if (!coins || *coins < 0 || *coins > kMostRewardCoins || !weight || *weight < 1 || *weight > 1000000)
        return std::nullopt;
    return Settings::WheelSector{*coins * platform::MinorUnits::kPerCoin, *weight};
}

bool httpUrl(std::string_view text) {
    const bool scheme = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
    // The cast matters where char is signed: without it, bytes from 0x80 up would be negative and
    // count as control characters.
    return scheme && text.size() <= 200 && text.find_first_of(" \"<>'\\") == std::string_view::npos &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x21; });
}

// Tabs and carriage returns are refused too; bytes from 0x80 up pass, so UTF-8 text is kept.
bool plainText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n') || u == 0x7F;
    });
}
}  // namespace

// The fallback stands in only for a missing row. A stored value comes back unchecked, so callers
// needing a valid one must test it.
std::string Settings::get(std::string_view key, std::string_view fallback) {
    auto query = store_.db().prepare("SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    return query.step() ? query.text(0) : std::string(fallback);
}

bool Settings::allowed(std::string_view key, std::string_view value) {
    if (key == "difficulty") {
        // Comparing with levelName admits only the exact spelling it writes, even if parseLevel
        // should accept others.
        const auto level = match::rules::parseLevel(value);
        return level && value == match::rules::levelName(*level);
    }
    if (key == "botswinning" || key == "computer_dice_lean") return value == "On" || value == "Off";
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
    if (key == "minimum_withdrawal") {
        const auto coins = wholeNumber(value);
        return coins && *coins >= 1 && *coins <= kMostRewardCoins;
    }
    if (key == "referral_reward") return rewardCoins(value);
    if (key == "payment_gateway_url") return value == "sandbox" || httpUrl(value);
    if (key == "payment_gateway_secret")
        return value.size() >= 32 && value.size() <= 128 &&
               std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    if (key == "privacy_policy" || key == "terms_and_conditions")
        return !value.empty() && value.size() <= kMaxPageBytes && plainText(value);
    if (key == "daily_rewards") {
        const auto days = words(value);
        return days.size() == 7 && std::all_of(days.begin(), days.end(), rewardCoins);
    }
    if (key == "wheel_sectors") {
        const auto sectors = words(value);
        return sectors.size() >= 2 && sectors.size() <= 16 &&
               std::all_of(sectors.begin(), sectors.end(), [](auto s) { return sectorOf(s).has_value(); });
    }
    if (key == "wheel_free_spin_seconds") {
        const auto seconds = wholeNumber(value);
        // From one minute to one week, 604800 seconds.
        return seconds && *seconds >= 60 && *seconds <= 7 * 86400;
    }
    if (key == "computer_wait_seconds") {
        const auto seconds = wholeNumber(value);
        return seconds && *seconds >= 0 && *seconds <= kMostComputerWaitSeconds;
    }
    // An unknown key is refused, so a new setting needs its own branch above before set will store
    // it or wholeSetting will return its stored value.
    return false;
}

bool Settings::set(std::string_view key, std::string_view value) {
    if (!allowed(key, value)) return false;
    store_.db().prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)").bind(1, key).bind(2, value).run();
    return true;
}

// A stored value is one `set` allowed; a default stands in for anything else.
std::int64_t Settings::videoReward() {
    return wholeSetting("video_reward", kDefaultVideoRewardCoins) * platform::MinorUnits::kPerCoin;
}

Settings::ComputerPlayers Settings::computerPlayers() {
    // A "Hard" stored before the levels named the dice's lean; it now names the searching level,
    // and the lean is its own switch.
    const auto level = match::rules::parseLevel(get("difficulty"));
    // Only the exact text "On" turns a switch on. The level skips allowed and takes whatever
    // parseLevel understands, falling back to Normal.
    return {get("botswinning") == "On", level.value_or(match::rules::ComputerLevel::Normal),
            get("computer_dice_lean") == "On", wholeSetting("computer_wait_seconds", kDefaultComputerWaitSeconds)};
}

int Settings::videoRewardsPerDay() {
    // The cast loses nothing, as allowed caps a stored value at kMostVideoRewardsPerDay.
    return static_cast<int>(wholeSetting("video_rewards_per_day", kDefaultVideoRewardsPerDay));
}

// The range comes from the key's branch in allowed: a stored "0" gives the fallback for
// video_reward but stays 0 for video_rewards_per_day. The fallback itself isn't checked, and must
// be in the setting's stored unit, such as whole coins.
std::int64_t Settings::wholeSetting(std::string_view key, std::int64_t fallback) {
    const auto text = get(key);
    const auto n = wholeNumber(text);
    return n && allowed(key, text) ? *n : fallback;
}

std::int64_t Settings::minimumWithdrawal() {
    return wholeSetting("minimum_withdrawal", kDefaultMinimumWithdrawalCoins) * platform::MinorUnits::kPerCoin;
}

std::int64_t Settings::referralReward() {
    return wholeSetting("referral_reward", kDefaultReferralRewardCoins) * platform::MinorUnits::kPerCoin;
}

std::string Settings::paymentGatewayUrl() {
    auto url = get("payment_gateway_url");
    // The word "sandbox" and a refused URL both come back empty, so a caller can't tell them
    // apart.
    return allowed("payment_gateway_url", url) && url != "sandbox" ? url : std::string();
}

std::string Settings::paymentGatewaySecret() {
    auto secret = get("payment_gateway_secret");
    return allowed("payment_gateway_secret", secret) ? secret : std::string();
}

std::vector<std::int64_t> Settings::dailyRewards() {
    auto text = get("daily_rewards");
    // One bad day discards the whole stored list, not just that day. The check also lets the loop
    // below dereference each parsed number without testing it, so the default must itself keep to
    // the format.
    if (!allowed("daily_rewards", text)) text = kDefaultDailyRewards;
    std::vector<std::int64_t> amounts;
    for (const auto day : words(text)) amounts.push_back(*wholeNumber(day) * platform::MinorUnits::kPerCoin);
    return amounts;
}

std::vector<Settings::WheelSector> Settings::wheelSectors() {
    auto text = get("wheel_sectors");
    // As with the daily rewards, one bad sector brings in the whole default wheel, and the
    // dereference of sectorOf below relies on this check.
    if (!allowed("wheel_sectors", text)) text = kDefaultWheelSectors;
    std::vector<WheelSector> sectors;
    for (const auto sector : words(text)) sectors.push_back(*sectorOf(sector));
    return sectors;
}

std::int64_t Settings::wheelFreeSpinSeconds() {
    return wholeSetting("wheel_free_spin_seconds", kDefaultWheelFreeSpinSeconds);
}

}  // namespace server

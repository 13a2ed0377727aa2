/*
 * Computes what a room pays out and puts it into the match state, and answers whether a date or
 * time of day fits a table's window. Times are compared as seconds since midnight, parsed by the
 * helpers below. A text that cannot be parsed travels up as an empty optional and ends as a plain
 * false.
 */
#include "online/ReferenceManager.hpp"

#include "match/rules/MatchEnd.hpp"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include "match/GameManager.hpp"
#include "platform/Log.hpp"

namespace online {

namespace {

std::tm localTime(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// Accepts the text only when digits fill it to the end: "12a" stops early and is refused, as are
// an empty text, an overflow and a negative value, which from_chars itself would read.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Seconds since midnight of "h:m" or "h:m:s".
std::optional<int> secondsOf(std::string_view text) {
    int total = 0;
    int parts = 0;
    // Fields are weighted from the left, so "1:02:03" gives 3600 + 120 + 3 = 3723 and "9:30" gives
    // 32400 + 1800 = 34200.
    constexpr int kWeights[] = {3600, 60, 1};
    while (true) {
        const auto colon = text.find(':');
        // Must come before the weight is looked up: a fourth field would index past the end of
        // kWeights.
        if (parts == 3) return std::nullopt;
        // Without a further colon this takes the whole rest. A trailing colon leaves an empty
        // field, which number() refuses.
        const auto value = number(text.substr(0, colon));
        if (!value) return std::nullopt;
        total += *value * kWeights[parts++];
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    // A lone "9" is no time.
    if (parts < 2) return std::nullopt;
    return total;
}

}  // namespace

// The ledger pays a private room's winning by the same rule.
platform::Money ReferenceManager::winningFor(platform::Money bet, int players) {
    return platform::Money::fromUnits(match::rules::privateRoomWinning(players, bet.units()));
}

void ReferenceManager::ChangeWinningAmountManually(platform::Money currentBettingAmount, int totalPlayers) {
    auto& gm = match::GameManager::Instance();
    const platform::Money winning = winningFor(currentBettingAmount, totalPlayers);
    // The stake is always entered as a FourPlayer betting at index 0; the number of players only
    // affects the winning. Betting, winning and payout take the same computed amount, so they
    // cannot differ.
    gm.currentBettingIndex = 0;
    gm.currentBetting = match::Betting(match::BettingType::FourPlayer, currentBettingAmount, winning);
    gm.currentWinningAmount = winning;
    gm.payoutCoins = winning;
}

std::string ReferenceManager::GetDate(std::chrono::system_clock::time_point now) {
    const auto t = localTime(now);
    char text[48];
    // tm counts years from 1900 and months from 0, so 121 and 2 print as "2021-03".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string ReferenceManager::GetTime(std::chrono::system_clock::time_point now) {
    const auto t = localTime(now);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Compares the texts exactly, so the required date needs GetDate's zero padding: "2021-3-7" does
// not match "2021-03-07".
bool ReferenceManager::CheckDate(std::string_view requiredDate, std::string_view currentDate) {
    return requiredDate == currentDate;
}

bool ReferenceManager::CheckTime(std::string_view startTime, std::string_view endTime, std::string_view currentTime) {
    const auto start = secondsOf(startTime), end = secondsOf(endTime), now = secondsOf(currentTime);
    if (!start || !end || !now) return false;
    // Both ends are excluded: at exactly the start or end time the answer is false.
    return *start < *now && *now < *end;
}

}  // namespace online

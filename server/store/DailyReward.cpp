/*
 * Decides whether a player may claim today and which day of his round comes next, both worked out
 * from his rows in daily_claims. A claim credits the coins and adds such a row together, which is
 * what moves the round on.
 */
#include "server/store/DailyReward.hpp"

#include "server/store/Settings.hpp"

namespace server {

namespace {
constexpr std::int64_t kDaySeconds = 86400;

// Floor division: a time zone west of UTC before 1970 still falls on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

bool DailyReward::validOffset(std::int64_t minutes) {
    return minutes >= kEarliestOffsetMinutes && minutes <= kLatestOffsetMinutes;
}

std::int64_t DailyReward::localDay(std::int64_t offsetMinutes) const {
    // The offset is added before dividing: at 20:00 UTC with offset 330 the local time is 01:30,
    // so the day is already the next one.
    return floorDiv(store_.now() + offsetMinutes * 60, kDaySeconds);
}

DailyReward::Status DailyReward::status(std::int64_t user, std::int64_t offsetMinutes) {
    auto claims =
        store_.db().prepare("SELECT COUNT(*), COALESCE(MAX(local_day), 0) FROM daily_claims WHERE user_id = ?");
    claims.bind(1, user);
    claims.step();
    // Uses >= because a changed offset can put today before the last claimed day: after claiming
    // day 101, day 100 still counts as claimed. The round counts claims, not dates, so a missed
    // day does not restart it: 6 claims give day 7, 7 give day 1.
    return {claims.integer(0) > 0 && claims.integer(1) >= localDay(offsetMinutes),
            static_cast<int>(claims.integer(0) % 7) + 1};
}

DailyReward::Outcome DailyReward::claim(std::int64_t user, std::int64_t offsetMinutes, Ledger::Movement* movement,
                                        int* day) {
    const auto now = status(user, offsetMinutes);
    if (now.claimedToday) return Outcome::AlreadyClaimed;
    const auto amount = Settings(store_).dailyRewards().at(static_cast<std::size_t>(now.day - 1));
    store_.db().transaction([&] {
        *movement = Ledger(store_).credit(user, {Balances::Kind::Bonus, amount, "daily", "daily reward"});
        // Throwing undoes the transaction, so no day is marked as claimed without its coins.
        if (movement->outcome != Ledger::Outcome::Done) throw std::runtime_error("the daily reward was refused");
        store_.db()
            .prepare("INSERT INTO daily_claims (user_id, local_day, ledger_id) VALUES (?, ?, ?)")
            .bind(1, user)
            .bind(2, localDay(offsetMinutes))
            .bind(3, movement->entry)
            .run();
    });
    *day = now.day;
    return Outcome::Claimed;
}

}  // namespace server

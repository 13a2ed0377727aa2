#pragma once
// The daily reward: once per calendar day of the player's time zone, the amount of the day of
// his seven-day round (the operator's `daily_rewards`), credited as bonus. The days claimed
// only move forward: a time zone changed to claim twice moves the next claim as far on.
#include <cstdint>

#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace server {

class DailyReward {
public:
    static constexpr int kEarliestOffsetMinutes = -12 * 60;
    static constexpr int kLatestOffsetMinutes = 14 * 60;

    struct Status {
        bool claimedToday = false;
        int day = 1;  // of the round, 1 to 7: the next claim's
    };
    enum class Outcome { Claimed, AlreadyClaimed };

    explicit DailyReward(Store& store) : store_(store) {}
    static bool validOffset(std::int64_t minutes);
    Status status(std::int64_t user, std::int64_t offsetMinutes);
    Outcome claim(std::int64_t user, std::int64_t offsetMinutes, Ledger::Movement* movement, int* day);

private:
    std::int64_t localDay(std::int64_t offsetMinutes) const;

    Store& store_;
};

}  // namespace server

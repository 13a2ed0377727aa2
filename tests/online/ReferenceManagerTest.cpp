// The table values: a table's id by its fee and winning, the winning of a pot less the
// service charge, and the reading of a table's opening window.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "match/GameManager.hpp"
#include "online/ReferenceManager.hpp"
#include "platform/Device.hpp"

namespace {

using online::ReferenceManager;

TEST(ReferenceManagerTest, OpeningWindowIsStrictlyBetweenItsTimes) {
    struct Case {
        const char* start;
        const char* end;
        const char* now;
        bool open;
    };
    // Seconds may be left out and padding is optional: "9:5" to "9:6" means 09:05:00 to 09:06:00,
    // which contains 09:05:30. A time with one part or four, an empty text or a word makes the
    // window closed rather than raising an error.
    const Case cases[] = {
        {"10:00", "11:00", "10:30:00", true},     {"10:00", "11:00", "10:00:00", false},
        {"10:00", "11:00", "11:00:00", false},    {"9:5", "9:6", "09:05:30", true},
        {"10:00:10", "11:00", "10:00:05", false}, {"10:00", "eleven", "10:30:00", false},
        {"", "11:00", "10:30:00", false},         {"10:00", "11:00", "10:30:00:00", false},
        {"10", "11", "10:30:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReferenceManager::CheckTime(c.start, c.end, c.now), c.open)
            << c.start << "-" << c.end << " at " << c.now;
}

TEST(ReferenceManagerTest, DateAndTimeTextsArePaddedAndCompareExactly) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from zero, so month 2 is March.
    parts.tm_year = 2021 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 7;
    parts.tm_hour = 9;
    parts.tm_min = 5;
    parts.tm_sec = 3;
    // A negative value lets mktime work out daylight saving itself. mktime reads the parts as
    // local time, so the texts below match only if they are written in local time too.
    parts.tm_isdst = -1;
    const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&parts));
    EXPECT_EQ(ReferenceManager::GetDate(moment), "2021-03-07");
    EXPECT_EQ(ReferenceManager::GetTime(moment), "09:05:03");
    EXPECT_TRUE(ReferenceManager::CheckDate("2021-03-07", "2021-03-07"));
    // The dates are compared as text, so the same day without padding does not match. This is why
    // GetDate has to pad.
    EXPECT_FALSE(ReferenceManager::CheckDate("2021-3-7", "2021-03-07"));
}

TEST(ReferenceManagerTest, WinningIsThePotLessTenPerCentAndBecomesTheStake) {
    // Four fees of 100 make a pot of 400, and less 40 that is 360. Two fees of 50 make 100, less
    // 10.
    EXPECT_EQ(ReferenceManager::winningFor(platform::Money::coins(100), 4).text(), "360");
    EXPECT_EQ(ReferenceManager::winningFor(platform::Money::coins(50), 2).text(), "90");
    platform::Device device;
    platform::Device::Scope scope(device);
    // The one call sets the winning and the payout to the same 360, and makes the fee of 100 the
    // current bet at index 0.
    ReferenceManager::ChangeWinningAmountManually(platform::Money::coins(100), 4);
    const auto& gm = match::GameManager::Instance();
    EXPECT_EQ(gm.currentWinningAmount.text(), "360");
    EXPECT_EQ(gm.payoutCoins.text(), "360");
    ASSERT_TRUE(gm.currentBetting);
    EXPECT_EQ(gm.currentBetting->bettingValue.text(), "100");
    EXPECT_EQ(gm.currentBettingIndex, 0);
}

// A unit is a hundredth. Three fees of 5 units make 15, less ten per cent 13.5, which is cut to 13
// units.
TEST(ReferenceManagerTest, AWinningOfOddUnitsRoundsDownToAWholeUnit) {
    using platform::Money;
    // A float gave 0.135 for three fees of 0.05: a figure the ledger cannot book.
    EXPECT_EQ(ReferenceManager::winningFor(Money::fromUnits(5), 3).text(), "0.13");
    // This one comes out even: 4 * 1010 = 4040 units, less 404, is 3636.
    EXPECT_EQ(ReferenceManager::winningFor(Money::fromUnits(1010), 4).text(), "36.36");
    // Two units less ten per cent are 1.8, and rounding down leaves 1.
    EXPECT_EQ(ReferenceManager::winningFor(Money::fromUnits(1), 2).text(), "0.01");
}

}  // namespace

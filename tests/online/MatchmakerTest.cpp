// The room key random rooms are matched by: every phone of a table must write the same text,
// which is what phones of earlier builds wrote for the same table.
#include <gtest/gtest.h>

#include "online/Matchmaker.hpp"

namespace {

using online::Matchmaker;
using platform::Money;

TEST(MatchmakerTest, TheRoomKeyWritesThePayoutAsItsShortestDecimal) {
    EXPECT_EQ(Matchmaker::roomKey(0, 0, Money::coins(100)), "ClassicTwoPlayer100");
    EXPECT_EQ(Matchmaker::roomKey(1, 1, Money::fromUnits(1250)), "MasterFourPlayer12.5");
    EXPECT_EQ(Matchmaker::roomKey(2, 0, Money::fromUnits(405)), "QuickTwoPlayer4.05");
    EXPECT_EQ(Matchmaker::roomKey(0, 1, Money{}), "ClassicFourPlayer0");
}

}  // namespace

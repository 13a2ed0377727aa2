// The turn order round the table and the referee that checks a match roll by roll and move
// by move, as a phone or the room service uses it for what another phone claims.
#include <gtest/gtest.h>

#include "match/rules/MatchReferee.hpp"
#include "match/rules/Seating.hpp"

using namespace match::rules;

namespace {

TEST(TurnOrder, GoesRoundSkippingFinishedAndGoneSeats) {
    TurnOrder order(4);
    EXPECT_EQ(order.next(3), 0);
    EXPECT_EQ(order.finish(1), 1);
    EXPECT_EQ(order.finish(1), 1) << "a seat is placed once";
    EXPECT_TRUE(order.leave(2));
    EXPECT_EQ(order.next(0), 3);
    EXPECT_EQ(order.next(3), 0);
    EXPECT_FALSE(order.leave(1)) << "a finished seat that leaves keeps its place and its pawns";
    EXPECT_EQ(order.placeOf(1), 1);
    EXPECT_EQ(order.playing(), 2);
    order.finish(0);
    order.finish(3);
    EXPECT_EQ(order.next(0), -1) << "nobody plays";
    EXPECT_EQ(order.seatAt(3), 3);
}

MatchSetup setup(Mode mode, int seats) {
    MatchSetup s;
    s.mode = mode;
    s.seats = seats;
    return s;
}

TEST(MatchReferee, TakesRollsAndMovesOnlyInTurn) {
    MatchReferee referee(setup(Mode::Classic, 2));
    EXPECT_EQ(referee.move(0, 0).refusal, Refusal::NotWaitingForAMove);
    EXPECT_EQ(referee.roll(1, 6).refusal, Refusal::NotThatSeatsTurn);
    EXPECT_EQ(referee.roll(0, 7).refusal, Refusal::RollOutOfRange);
    EXPECT_EQ(referee.roll(5, 6).refusal, Refusal::NoSuchSeat);
    ASSERT_EQ(referee.roll(0, 6).refusal, Refusal::None);
    EXPECT_EQ(referee.roll(0, 6).refusal, Refusal::NotWaitingForARoll) << "one roll, then its move";
    EXPECT_EQ(referee.move(0, 4).refusal, Refusal::NoSuchPawn);
    const auto moved = referee.move(0, 2);
    ASSERT_EQ(moved.refusal, Refusal::None);
    EXPECT_TRUE(moved.outcome.extraRoll);
    EXPECT_EQ(referee.phase(), MatchReferee::Phase::AwaitingRoll);
    ASSERT_EQ(referee.roll(0, 3).refusal, Refusal::None);
    ASSERT_EQ(referee.move(0, 2).refusal, Refusal::None);
    EXPECT_EQ(referee.phase(), MatchReferee::Phase::TurnOver);
    EXPECT_EQ(referee.passTurn(1), Refusal::NotThatSeatsTurn);
    EXPECT_EQ(referee.passTurn(0), Refusal::None);
    EXPECT_EQ(referee.currentSeat(), 1);
    // A roll that moves nothing ends the turn by itself.
    EXPECT_TRUE(referee.roll(1, 4).outcome.movable.empty());
    EXPECT_EQ(referee.phase(), MatchReferee::Phase::TurnOver);
}

// A move another phone claims, for a board where it cannot be made.
struct ForgedCase {
    const char* name;
    Mode mode;
    int from;  // seat 0's pawn 0, path index; the other pawns wait in the yard
    int roll;
    int forged;  // the pawn the message names
};

class ForgedMove : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(ForgedMove, IsRefusedAndChangesNothing) {
    const auto& c = GetParam();
    MatchReferee referee(setup(c.mode, 2));
    // Bring the pawn to its square with honest moves: out on a six, then walk.
    ASSERT_EQ(referee.roll(0, 6).refusal, Refusal::None);
    ASSERT_EQ(referee.move(0, 0).refusal, Refusal::None);
    for (int at = 0; at < c.from;) {
        const int step = std::min(5, c.from - at);
        ASSERT_EQ(referee.roll(0, step).refusal, Refusal::None);
        ASSERT_EQ(referee.move(0, 0).refusal, Refusal::None) << "at " << at;
        at += step;
        ASSERT_EQ(referee.passTurn(0), Refusal::None);
        ASSERT_EQ(referee.roll(1, 1).refusal, Refusal::None);
        ASSERT_EQ(referee.passTurn(1), Refusal::None);
    }
    ASSERT_EQ(referee.roll(0, c.roll).refusal, Refusal::None);
    const Board before = referee.board();
    const auto phase = referee.phase();
    EXPECT_NE(referee.move(0, c.forged).refusal, Refusal::None);
    EXPECT_TRUE(referee.board() == before);
    EXPECT_EQ(referee.phase(), phase);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForgedMove,
                         ::testing::Values(ForgedCase{"overshootsHome", Mode::Classic, 53, 5, 0},
                                           ForgedCase{"entersTheLastSixWithoutACapture", Mode::Master, 48, 4, 0},
                                           ForgedCase{"leavesTheYardOnAThree", Mode::Classic, 0, 3, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MatchReferee, TheLastSeatPlayingTakesTheLastPlace) {
    MatchReferee referee(setup(Mode::Quick, 4));
    referee.leave(2);
    EXPECT_EQ(referee.passTurn(0), Refusal::None);
    EXPECT_EQ(referee.currentSeat(), 1);
    referee.leave(1);
    EXPECT_EQ(referee.currentSeat(), 3) << "the turn of a seat that goes moves on at once";
    referee.leave(0);
    const auto result = referee.result();
    EXPECT_TRUE(result.decided());
    EXPECT_FALSE(result.drawn());
    EXPECT_EQ(result.placedSeats(), std::vector<int>{3}) << "leavers are not placed";
}

}  // namespace

namespace {

TEST(Seating, EveryPhoneNumbersTheSeatsAlikeAndSitsItsPlayerNearest) {
    // Ids sorted A, B, C, D with the local player C: corners C, D, A, B and turns A, B, C, D.
    const Seating seating({"D", "B", "C", "A"}, "C", 0);
    ASSERT_EQ(seating.seats(), 4);
    EXPECT_EQ(seating.id(0), "A");
    EXPECT_EQ(seating.id(3), "D");
    EXPECT_EQ(seating.entryOf(0), 3) << "where A stood in the list given";
    EXPECT_EQ(seating.localSeat(), 2);
    EXPECT_EQ(seating.cornerOf(2), 0);
    EXPECT_EQ(seating.cornerOf(3), 1);
    EXPECT_EQ(seating.cornerOf(0), 2);
    EXPECT_EQ(seating.cornerOf(1), 3);
    EXPECT_EQ(seating.seatOf("Z"), -1);

    const Seating two({"me", "_BOT0"}, "me", 2);
    EXPECT_EQ(two.localSeat(), 1) << "plain byte order puts '_' before letters";
    EXPECT_EQ(two.cornerOf(0), 2) << "the second of two sits across the board";
    EXPECT_EQ(two.colourOf(1), 2) << "the local corner shows the chosen colour";
    EXPECT_EQ(two.colourOf(0), 0);
    EXPECT_EQ(Seating(std::vector<std::string>{"a", "b"}, "a", 0, false).cornerOf(1), 1);
}

}  // namespace

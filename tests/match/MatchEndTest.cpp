// How a match ends and who is paid what, on plain values: placings with leavers, the last
// seat closed out, and a draw that returns the fees of the seats still racing.
#include <gtest/gtest.h>

#include "match/rules/MatchEnd.hpp"

using namespace match::rules;

namespace {

// A draw gives back the first amount and first place earns the second, as the draw test shows with
// 1000 for seat 0 and 1800 for seat 3.
constexpr Stakes kTable{1000, 1800};

// The index in the result is the seat number, not the place, so the expected lists below read seat
// 0 first.
std::vector<Payment> payments(const MatchEnd& end) {
    std::vector<Payment> out;
    for (int s = 0; s < end.seats(); ++s) out.push_back(end.paymentOf(s));
    return out;
}

TEST(MatchEnd, TheLastSeatRacingTakesTheLastPlaceAndOnlyTheFirstIsPaid) {
    MatchEnd end(2);
    EXPECT_EQ(end.finish(1), 1);
    EXPECT_TRUE(end.decided());
    EXPECT_EQ(end.lastRacer(), 0);
    EXPECT_EQ(end.closeOut(), 0);
    EXPECT_EQ(end.placeOf(0), 2);
    EXPECT_EQ(end.closeOut(), -1) << "nobody is left to close out";
    EXPECT_EQ(payments(end), (std::vector<Payment>{Payment::Nothing, Payment::Winning}));
    EXPECT_EQ(end.amountFor(1, kTable), 1800);
    EXPECT_EQ(end.amountFor(0, kTable), 0);
    EXPECT_EQ(end.amountFor(1, Stakes{}), 0) << "a free match pays nothing";
}

TEST(MatchEnd, ALeaverIsNeitherPlacedNorListedNorPaid) {
    MatchEnd end(4);
    EXPECT_TRUE(end.leave(2));
    EXPECT_FALSE(end.leave(2)) << "a seat goes once";
    EXPECT_EQ(end.finish(0), 1);
    // Seat 2 has gone and seat 0 is placed, which leaves seats 1 and 3 racing. With two left there
    // is no last racer, hence -1.
    EXPECT_FALSE(end.decided());
    EXPECT_EQ(end.lastRacer(), -1);
    EXPECT_EQ(end.finish(3), 2);
    EXPECT_EQ(end.closeOut(), 1);
    EXPECT_EQ(end.standing(), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(payments(end),
              (std::vector<Payment>{Payment::Winning, Payment::Nothing, Payment::Nothing, Payment::Nothing}));
}

TEST(MatchEnd, ADrawReturnsTheFeesOfTheSeatsStillRacingAndKeepsAnEarlierWinnersPrize) {
    MatchEnd end(4);
    end.finish(3);
    end.leave(1);
    // Asked before the draw is declared, because the same seat is owed its fee afterwards.
    EXPECT_EQ(end.paymentOf(0), Payment::Nothing) << "undecided: nothing is owed yet";
    end.declareDraw();
    EXPECT_TRUE(end.decided());
    EXPECT_EQ(end.closeOut(), -1) << "a draw places nobody else";
    // The placed seat comes first, then the seats still racing in seat order; seat 1 left and is
    // absent.
    EXPECT_EQ(end.standing(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(payments(end),
              (std::vector<Payment>{Payment::FeeReturned, Payment::Nothing, Payment::FeeReturned, Payment::Winning}));
    EXPECT_EQ(end.amountFor(0, kTable), 1000);
    EXPECT_EQ(end.amountFor(3, kTable), 1800);
}

}  // namespace

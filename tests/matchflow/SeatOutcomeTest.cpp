// What each seat's row of the results says it came away with, from the match's end and terms.
#include <gtest/gtest.h>

#include "matchflow/SeatOutcome.hpp"

namespace {

using match::rules::MatchEnd;
using match::rules::Stakes;
using matchflow::SeatOutcome;

TEST(SeatOutcome, SaysThePrizeALostFeeOrAReturnedOneOnceTheSeatsRaceIsOver) {
    const std::string minus = SeatOutcome::kMinus;
    const Stakes table{1250, 2200};  // a fee of 12.5, a winning of 22
    MatchEnd racing(4);
    racing.finish(2);
    racing.leave(3);
    // The draw is declared on a copy, so racing itself stays undrawn: its seat 0 still runs and
    // has nothing to show, while seat 0 of the copy was stopped by the draw and gets its fee back.
    MatchEnd drawnAfterAWin = racing;
    drawnAfterAWin.declareDraw();
    struct Case {
        const char* what;
        const MatchEnd& end;
        int seat;
        Stakes stakes;
        std::string said;
    };
    const Case cases[] = {
        {"the first place", racing, 2, table, "+22"},
        {"a leaver", racing, 3, table, minus + "12.5"},
        {"still racing", racing, 0, table, ""},
        {"a win kept through a later draw", drawnAfterAWin, 2, table, "+22"},
        {"racing when the board froze", drawnAfterAWin, 0, table, "fee returned"},
        {"a match for nothing", drawnAfterAWin, 0, {}, ""},
        {"a first place of a match for nothing", racing, 2, {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SeatOutcome::of(c.end, c.seat, c.stakes), c.said) << c.what;
    MatchEnd over(2);
    over.finish(1);
    // Seat 1 holds the first place of two, so closing out ends the race for seat 0 with neither a
    // win nor a draw; it reads like a leaver, the fee of 1250 units written as 12.5.
    over.closeOut();
    EXPECT_EQ(SeatOutcome::of(over, 0, table), minus + "12.5") << "the last place loses its fee";
}

}  // namespace

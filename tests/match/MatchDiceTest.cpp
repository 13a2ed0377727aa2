// The dice of an online match: each seat's own rules over the draws of each roll, and the
// check that recomputes a match's rolls.
#include "match/rules/MatchDice.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace rules = match::rules;

// Draws that answer from a counter, mixed, so that every roll differs.
struct CountingDraws {
    std::uint64_t state;
    std::uint64_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short cycles, so only the top 31 are used.
        return state >> 33;
    }
    // Leaves hi out, so range(1, 7) gives 1 to 6; hi must be above lo, as equal bounds would
    // divide by zero.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo)); }
    float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 1000) / 999.f; }
};

TEST(MatchDice, EachSeatKeepsItsOwnRulesAndTheCheckFindsTheOneRollToldWrong) {
    const std::vector<rules::DiceKind> kinds{rules::DiceKind::Person, rules::DiceKind::Computer};
    rules::MatchDice dice(kinds, true);
    std::vector<rules::LoggedRoll> rolls;
    int personSixesInARow = 0, computerHigh = 0, computerRolls = 0;
    for (std::uint64_t n = 0; n < 600; ++n) {
        const int seat = static_cast<int>(n % 2);
        // Each roll gets fresh draws seeded by its index alone, so the check below can recreate
        // roll n without replaying earlier draws.
        CountingDraws draws{n};
        const int value = dice.roll(seat, draws);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        rolls.push_back({seat, value});
        if (seat == 0) {
            personSixesInARow = value == 6 ? personSixesInARow + 1 : 0;
            EXPECT_LT(personSixesInARow, 2) << "a person never rolls two sixes in a row";
        } else {
            ++computerRolls;
            computerHigh += value >= 4;
        }
    }
    // Of 300 computer rolls more than 200 must be high, where even faces would give about 150.
    EXPECT_GT(computerHigh, computerRolls * 2 / 3) << "a hard computer leans to 4-6";
    CountingDraws spare{1};
    EXPECT_EQ(dice.roll(2, spare), 0) << "no such seat";

    const auto drawsFor = [](std::uint64_t n) { return CountingDraws{n}; };
    EXPECT_EQ(rules::agreeingRolls(rules::MatchDice(kinds, true), rolls, drawsFor), 600);
    auto told = rolls;
    // Gives a different face still within 1 to 6: a 3 becomes 4, a 6 becomes 1.
    told[300].value = told[300].value % 6 + 1;
    // One lost agreement, not a run of them, shows that the told value does not feed into later
    // rolls.
    EXPECT_EQ(rules::agreeingRolls(rules::MatchDice(kinds, true), told, drawsFor), 599)
        << "the dice go on from what they really drew";
    EXPECT_LT(rules::agreeingRolls(rules::MatchDice(kinds, false), rolls, drawsFor), 600) << "the lean is part of it";
}

}  // namespace

// A count over a game tree, like a chess engine's perft: from a fixed position of each mode
// and table size, every roll and every legal move to a fixed depth. Any change of the rules
// that alters a legal move, a capture or an extra roll changes these numbers at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "match/rules/Rules.hpp"

using namespace match::rules;

namespace {

struct Tally {
    long long leaves = 0;
    long long moves = 0;
    long long captures = 0;
    long long extraRolls = 0;

    friend bool operator==(const Tally&, const Tally&) = default;
};

void passTurn(Board& b) { beginTurn(b, b.turns.next(b.currentSeat)); }

void perft(const Board& b, int depth, Tally& t) {
    if (depth == 0 || b.turns.playing() <= 1) {
        ++t.leaves;
        return;
    }
    for (int roll = 1; roll <= 6; ++roll) {
        Board rolled = b;
        const RollOutcome r = resolveRoll(rolled, roll);
        if (r.movable.empty()) {
            passTurn(rolled);
            perft(rolled, depth - 1, t);
            continue;
        }
        for (int i = 0; i < r.movable.count; ++i) {
            Board moved = rolled;
            const Outcome o = apply(moved, {moved.currentSeat, r.movable.pawns[i], roll});
            ++t.moves;
            t.captures += o.captures;
            t.extraRolls += o.extraRoll ? 1 : 0;
            if (!o.extraRoll) passTurn(moved);
            perft(moved, depth - 1, t);
        }
    }
}

// A position well into a match: the computer's moves for rolls from a fixed little generator.
Board openingPosition(Mode mode, int seats, int plies) {
    MatchSetup setup;
    setup.mode = mode;
    setup.seats = seats;
    Board b = Board::create(setup);
    std::uint32_t state = 12345;
    auto roll = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 6) + 1;
    };
    for (int ply = 0; ply < plies && b.turns.playing() > 1; ++ply) {
        const int value = roll();
        const RollOutcome r = resolveRoll(b, value);
        const int pawn = computerPawn(b, b.currentSeat, value, r.movable);
        if (pawn < 0) {
            passTurn(b);
            continue;
        }
        if (!apply(b, {b.currentSeat, pawn, value}).extraRoll) passTurn(b);
    }
    return b;
}

struct PerftCase {
    const char* name;
    Mode mode;
    int seats;
    int plies;  // of the opening
    int depth;
    Tally expected;
};

class RulesPerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(RulesPerft, CountsTheSameGameTree) {
    const auto& c = GetParam();
    Tally t;
    const Board start = openingPosition(c.mode, c.seats, c.plies);
    ASSERT_GT(start.turns.playing(), 1) << "the opening must leave a match to play";
    perft(start, c.depth, t);
    EXPECT_EQ(t.leaves, c.expected.leaves);
    EXPECT_EQ(t.moves, c.expected.moves);
    EXPECT_EQ(t.captures, c.expected.captures);
    EXPECT_EQ(t.extraRolls, c.expected.extraRolls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RulesPerft,
    ::testing::Values(PerftCase{"Classic2", Mode::Classic, 2, 90, 4, {115432, 121824, 8533, 30207}},
                      PerftCase{"Classic4", Mode::Classic, 4, 90, 4, {21654, 22964, 819, 6002}},
                      PerftCase{"Master2", Mode::Master, 2, 90, 4, {108470, 114695, 8461, 28453}},
                      PerftCase{"Master4", Mode::Master, 4, 90, 4, {21634, 22944, 819, 5982}},
                      PerftCase{"Quick2", Mode::Quick, 2, 40, 4, {40055, 42460, 355, 10298}},
                      PerftCase{"Quick4", Mode::Quick, 4, 90, 4, {24124, 25514, 809, 5896}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

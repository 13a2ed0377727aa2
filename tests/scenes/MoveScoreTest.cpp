// The scene asks the rules core for the move score and the computer's choice: a pawn on a
// built board answers the core's score for what stands on the squares, and the board moves the
// pawn the core chose. The score and choice tables are the core's (tests/match/RulesTest.cpp);
// one row each here shows the pieces are read back right.
#include <gtest/gtest.h>

#include <array>

#include "MatchFixture.hpp"

using namespace testing_support;

namespace {

// A pawn on its own seat's path index (-1 for its yard).
struct Spot {
    int seat;
    int pawn;
    int square;
};

// The second seat's path index of seat 0's path index `i` (a track square both paths share).
int facing(int i) { return (i + 26) % 52; }

MatchSetup idleComputerMatch() {
    MatchSetup s;
    s.startTurn = false;
    return s;
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

struct ScoreCase {
    const char* name;
    int from;  // seat 0's pawn 0
    bool joint;
    int roll;
    std::vector<int> opponents;  // seat 0's path indexes holding a pawn of seat 1
    int score;
    const char* suspect = nullptr;
};

class MoveScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(MoveScore, RanksTheMove) {
    const auto& c = GetParam();
    if (c.suspect) GTEST_SKIP() << c.suspect;
    Phone phone(idleComputerMatch());
    phone.place(0, 0, c.from);
    if (c.joint) phone.joint(0, 0, 1);
    for (std::size_t k = 0; k < c.opponents.size(); ++k) phone.place(1, static_cast<int>(k), facing(c.opponents[k]));
    platform::Device::Scope scope(phone.device);
    EXPECT_EQ(phone.pawn(0, 0).GetMoveScore(c.roll), c.score);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveScore,
                         // A joint and an opponent's pawn, both read from the pieces.
                         ::testing::Values(ScoreCase{"jointFullRollReachesHome", 50, true, 6, {}, 1000},
                                           ScoreCase{"captureOnOpenSquare", 10, false, 2, {12}, 900}),
                         caseName<ScoreCase>);

// ---- the board's choice for a computer seat ----

struct ChoiceCase {
    const char* name;
    std::vector<Spot> spots;  // seat 1 is the computer; its other pawns stay in the yard
    int roll;
    int chosen;  // the pawn of seat 1 that moves
};

class MoveScoreChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MoveScoreChoice, ComputerTakesTheBestScoredPawn) {
    const auto& c = GetParam();
    Phone phone(idleComputerMatch());
    for (const auto& s : c.spots) phone.place(s.seat, s.pawn, s.square);
    phone.script({});  // no further computer rolls after this one
    phone.controller->currentPlayerIndex = 1;
    std::array<int, 4> before{};
    for (int i = 0; i < 4; ++i) before[i] = phone.pawn(1, i).currentPosition;
    phone.resolve(c.roll);
    auto moved = [&] {
        for (int i = 0; i < 4; ++i)
            if (phone.pawn(1, i).currentPosition != before[i]) return true;
        return false;
    };
    ASSERT_TRUE(phone.runUntil([&] { return moved() && phone.atRest(); }, 10));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(phone.pawn(1, i).currentPosition != before[i], i == c.chosen) << "pawn " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveScoreChoice,
    ::testing::Values(
        // Two pawns at home keep the choice between the two others.
        ChoiceCase{"captureBeatsLeavingTheYard", {{1, 1, 10}, {1, 2, 56}, {1, 3, 56}, {0, 0, facing(16)}}, 6, 1}),
    caseName<ChoiceCase>);

}  // namespace

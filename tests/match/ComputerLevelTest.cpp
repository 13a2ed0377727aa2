// The computer levels on the rules core: positions of each rule set where looking ahead over
// the dice finds the one good move that the move score misses, one choice per seed, and
// whole matches of every level whose every choice the referee takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/rules/ComputerLevel.hpp"
#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchReferee.hpp"
#include "platform/Random.hpp"

using namespace match::rules;

namespace {

struct Spot {
    int seat;
    int pawn;
    int square;  // the pawn's own path index
};

// Seat 1's path index of seat 0's path index `i`, two seats facing each other.
int facing(int i) { return (i + 26) % 52; }

Board board(Mode mode, const std::vector<Spot>& spots, bool seat0Captured) {
    MatchSetup setup;
    setup.mode = mode;
    setup.seats = 2;
    Board b = Board::create(setup);
    for (const auto& s : spots) b.place(s.seat, s.pawn, s.square);
    b.hasCaptured[0] = seat0Captured;
    return b;
}

struct SearchCase {
    const char* name;
    Mode mode;
    std::vector<Spot> spots;
    bool seat0Captured;
    int roll;
    int moveScorePawn;  // what the move score takes
    int searchPawn;     // the only good move
};

class LookingAhead : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LookingAhead, FindsTheMoveTheMoveScoreMisses) {
    const auto& c = GetParam();
    Board b = board(c.mode, c.spots, c.seat0Captured);
    const RollOutcome roll = resolveRoll(b, c.roll);
    ASSERT_GE(roll.movable.count, 2) << "a real choice";
    platform::Random random(1);
    EXPECT_EQ(levelPawn(ComputerLevel::Normal, b, 0, c.roll, roll.movable, random), c.moveScorePawn);
    EXPECT_EQ(levelPawn(ComputerLevel::Hard, b, 0, c.roll, roll.movable, random), c.searchPawn);
    EXPECT_EQ(levelPawn(ComputerLevel::Expert, b, 0, c.roll, roll.movable, random), c.searchPawn);
}

INSTANTIATE_TEST_SUITE_P(Table, LookingAhead,
                         ::testing::Values(
                             // Pawn 0 seems chased, but the pawn behind it turns into its own home column first; pawn 1
                             // is really chased and reaches a star.
                             SearchCase{"ClassicFleesOnlyARealChaser",
                                        Mode::Classic,
                                        {{0, 0, 25}, {0, 1, 30}, {1, 0, 49}, {1, 1, facing(28)}},
                                        false,
                                        4,
                                        0,
                                        1},
                             // Pawn 0 would land beside an opponent on a star, where nobody is taken; pawn 1 is chased
                             // and reaches one.
                             SearchCase{"MasterLeavesAnOpponentSafeOnAStar",
                                        Mode::Master,
                                        {{0, 0, 3}, {0, 1, 29}, {1, 0, facing(8)}, {1, 1, facing(27)}},
                                        false,
                                        5,
                                        0,
                                        1},
                             // Both moves land on an opponent, but only pawn 1's takes one (and gets it out of reach of
                             // the pawn on the star): the capture that opens the way home for the leader waiting at
                             // the last open square.
                             SearchCase{"QuickCapturesToOpenTheWayHome",
                                        Mode::Quick,
                                        {{0, 0, 3}, {0, 1, 14}, {0, 2, 50}, {1, 0, facing(8)}, {1, 1, facing(19)}},
                                        false,
                                        5,
                                        0,
                                        1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ComputerLevels, OneSeedGivesOneChoice) {
    Board b = board(Mode::Classic, {{0, 0, 10}, {0, 1, 20}, {0, 2, 30}, {1, 0, facing(5)}, {1, 1, facing(17)}}, false);
    const RollOutcome roll = resolveRoll(b, 3);
    ASSERT_EQ(roll.movable.count, 3);
    for (const ComputerLevel level : kComputerLevels) {
        std::vector<int> first, again;
        platform::Random a(7), b2(7);
        for (int i = 0; i < 30; ++i) {
            first.push_back(levelPawn(level, b, 0, 3, roll.movable, a));
            again.push_back(levelPawn(level, b, 0, 3, roll.movable, b2));
        }
        EXPECT_EQ(first, again) << levelName(level);
        if (level == ComputerLevel::Easy) {
            EXPECT_NE(std::count(first.begin(), first.end(), first.front()), 30) << "Easy sometimes plays at random";
        } else {
            EXPECT_EQ(std::count(first.begin(), first.end(), first.front()), 30) << levelName(level);
        }
    }
}

TEST(ComputerLevels, NamesReadInAnyCase) {
    for (const ComputerLevel level : kComputerLevels) EXPECT_EQ(parseLevel(levelName(level)), level);
    EXPECT_EQ(parseLevel("EXPERT"), ComputerLevel::Expert);
    EXPECT_EQ(parseLevel("hard"), ComputerLevel::Hard);
    EXPECT_EQ(parseLevel(""), std::nullopt);
    EXPECT_EQ(parseLevel("Harder"), std::nullopt);
}

// Every seat a computer of some level, fair dice as the room rolls them; each roll and each
// chosen move goes through the referee, which must take every one.
struct MatchCase {
    Mode mode;
    int seats;
    std::vector<ComputerLevel> levels;
    int matches;
};

class WholeMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WholeMatches, EveryChoiceIsLegal) {
    const auto& c = GetParam();
    for (int m = 0; m < c.matches; ++m) {
        MatchSetup setup;
        setup.mode = c.mode;
        setup.seats = c.seats;
        setup.firstSeat = m % c.seats;
        MatchReferee referee(setup);
        MatchDice dice(std::vector<DiceKind>(static_cast<std::size_t>(c.seats), DiceKind::Computer), false);
        platform::Random draws(static_cast<std::uint64_t>(1000 + m)), choices(static_cast<std::uint64_t>(m));
        int rolls = 0;
        while (referee.phase() != MatchReferee::Phase::Over && rolls < 20000) {
            const int seat = referee.currentSeat();
            if (referee.phase() == MatchReferee::Phase::TurnOver) {
                ASSERT_EQ(referee.passTurn(seat), Refusal::None);
                continue;
            }
            const auto rolled = referee.roll(seat, dice.roll(seat, draws));
            ++rolls;
            ASSERT_EQ(rolled.refusal, Refusal::None);
            if (referee.phase() != MatchReferee::Phase::AwaitingMove) continue;
            const ComputerLevel level = c.levels[static_cast<std::size_t>(seat) % c.levels.size()];
            const int pawn =
                levelPawn(level, referee.board(), seat, referee.lastRoll(), rolled.outcome.movable, choices);
            ASSERT_EQ(referee.move(seat, pawn).refusal, Refusal::None)
                << levelName(level) << " chose pawn " << pawn << " by " << referee.lastRoll();
        }
        EXPECT_EQ(referee.phase(), MatchReferee::Phase::Over) << "match " << m << " ends";
    }
}

constexpr ComputerLevel kEasy = ComputerLevel::Easy, kNormal = ComputerLevel::Normal, kHard = ComputerLevel::Hard,
                        kExpert = ComputerLevel::Expert;

INSTANTIATE_TEST_SUITE_P(Table, WholeMatches,
                         ::testing::Values(MatchCase{Mode::Classic, 2, {kHard, kExpert}, 3},
                                           MatchCase{Mode::Classic, 4, {kEasy, kNormal, kHard, kExpert}, 2},
                                           MatchCase{Mode::Master, 2, {kExpert, kEasy}, 3},
                                           MatchCase{Mode::Master, 4, {kHard, kExpert, kHard, kNormal}, 2},
                                           MatchCase{Mode::Quick, 2, {kHard, kNormal}, 4},
                                           MatchCase{Mode::Quick, 4, {kExpert, kEasy, kHard, kHard}, 3}));

}  // namespace

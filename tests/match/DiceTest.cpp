// The dice's rules on plain values: a person's guaranteed six and no second six in a row, the
// computer script's lean and its cap on sixes, and the script read round and round. The
// draws come from a scripted generator for the exact cases and a seeded one for the long runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "match/rules/Dice.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Random.hpp"

using namespace match::rules;

namespace {

// Answers the draws it was given, in order, and keeps the ranges asked for.
struct ScriptedDraws {
    std::vector<int> ints;
    std::vector<float> reals;
    std::vector<std::pair<int, int>> asked;
    std::size_t nextInt = 0, nextReal = 0;

    int range(int lo, int hiExclusive) {
        asked.emplace_back(lo, hiExclusive);
        return ints.at(nextInt++);
    }
    float range(float, float) { return reals.at(nextReal++); }
};

struct PersonCase {
    const char* name;
    PersonDice before;
    std::vector<int> draws;
    int shown;
    PersonDice after;
    std::vector<std::pair<int, int>> asked;
};

class PersonRoll : public ::testing::TestWithParam<PersonCase> {};

TEST_P(PersonRoll, ShowsTheCorrectedValue) {
    const auto& c = GetParam();
    ScriptedDraws draws{c.draws, {}, {}};
    PersonDice dice = c.before;
    EXPECT_EQ(rollPersonDice(dice, draws), c.shown);
    EXPECT_EQ(dice.rollsSinceSix, c.after.rollsSinceSix);
    EXPECT_EQ(dice.forcedSixAfter, c.after.forcedSixAfter);
    EXPECT_EQ(dice.sixesInARow, c.after.sixesInARow);
    EXPECT_EQ(draws.asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersonRoll,
    ::testing::Values(
        PersonCase{"plain", {2, 5, 0}, {3}, 3, {3, 5, 0}, {{1, 7}}},
        PersonCase{"drawnSixRestartsTheCount", {4, 5, 0}, {6, 7}, 6, {1, 7, 1}, {{1, 7}, {4, 8}}},
        PersonCase{"countReachedForcesASix", {5, 5, 0}, {2, 4}, 6, {1, 4, 1}, {{1, 7}, {4, 8}}},
        PersonCase{"secondSixIsDrawnAgain", {0, 6, 1}, {6, 5, 2}, 2, {1, 5, 0}, {{1, 7}, {4, 8}, {1, 6}}},
        PersonCase{"forcedSecondSixIsDrawnAgainToo", {3, 3, 1}, {1, 6, 4}, 4, {1, 6, 0}, {{1, 7}, {4, 8}, {1, 6}}},
        PersonCase{"aNonSixEndsTheRunOfSixes", {0, 6, 1}, {5}, 5, {1, 6, 0}, {{1, 7}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PersonDice, AFreshDiceForcesItsFirstSixAfterThreeToSevenRolls) {
    ScriptedDraws draws{{5}, {}, {}};
    EXPECT_EQ(freshPersonDice(draws).forcedSixAfter, 5);
    EXPECT_EQ(draws.asked, (std::vector<std::pair<int, int>>{{3, 8}}));
}

// Over long seeded runs: the first six comes by the eighth roll, a six by the seventh roll
// after a drawn one, never two sixes shown in a row, and sixes at least as often as a fair dice's.
TEST(PersonDice, LongRunsKeepTheGuaranteeAndNeverShowTwoSixesInARow) {
    int lateFirstSixes = 0, longestWait = 0, sixes = 0, total = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        platform::Random random(seed);
        PersonDice dice = freshPersonDice(random);
        int previous = 0, withoutSix = 0, rolls = 0;
        bool sixSeen = false;
        for (; rolls < 600; ++rolls) {
            const int value = rollPersonDice(dice, random);
            ASSERT_GE(value, 1);
            ASSERT_LE(value, 6);
            ASSERT_FALSE(previous == 6 && value == 6);
            previous = value;
            sixes += value == 6;
            ++total;
            if (value == 6 && !sixSeen) lateFirstSixes += rolls >= 6;
            // A drawn six restarts the count, whether or not it was shown.
            if (value == 6 || (sixSeen && dice.rollsSinceSix == 1)) {
                sixSeen = true;
                withoutSix = 0;
                continue;
            }
            if (!sixSeen) {
                ASSERT_LT(rolls, 7) << "the first six comes by the eighth roll";
                continue;
            }
            ASSERT_LT(++withoutSix, 7) << "the seventh roll after a drawn six is a six";
            longestWait = std::max(longestWait, withoutSix);
        }
    }
    EXPECT_GT(lateFirstSixes, 0) << "the guarantee is what brings some first sixes";
    EXPECT_EQ(longestWait, 6) << "over thousands of rolls the guarantee is reached";
    EXPECT_GT(sixes * 7, total);
}

TEST(ComputerScript, OnlyHardLeansAndTheLeanTakesItsOwnDraws) {
    struct Case {
        bool hard;
        std::vector<float> reals;
        std::vector<int> ints;
        int value;
        std::pair<int, int> asked;
    };
    for (const Case& c :
         {Case{false, {}, {2}, 2, {1, 7}}, Case{true, {7.5f}, {5}, 5, {4, 7}}, Case{true, {7.6f}, {3}, 3, {1, 4}}}) {
        ScriptedDraws draws{c.ints, c.reals, {}};
        EXPECT_EQ(computerScriptValue(draws, c.hard), c.value);
        EXPECT_EQ(draws.asked, (std::vector<std::pair<int, int>>{c.asked}));
    }
}

TEST(ComputerScript, AThirdSixInARowIsDrawnAgainAndThenOnlyOneMoreSixFollows) {
    ScriptedDraws draws{{6, 6, 6, 2, 6, 6, 4, 6}, {}, {}};
    EXPECT_EQ(drawComputerScript(draws, false, 6), (std::vector<int>{6, 6, 2, 6, 4, 6}));
}

// Hard leans to 4-6 three times in four; any other difficulty rolls every face alike. Neither
// ever has three sixes in a row.
TEST(ComputerScript, LongRunsFollowTheDifficultyAndNeverHoldThreeSixesInARow) {
    struct Case {
        const char* what;
        bool hard;
        double lowestHighShare, highestHighShare;
    };
    for (const Case c : {Case{"hard", true, 0.65, 0.85}, Case{"uniform", false, 0.44, 0.54}}) {
        SCOPED_TRACE(c.what);
        std::array<int, 7> faces{};
        int total = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            platform::Random random(seed);
            const auto values = drawComputerScript(random, c.hard);
            ASSERT_EQ(values.size(), static_cast<std::size_t>(kComputerScriptLength));
            int sixesInARow = 0;
            for (int v : values) {
                ASSERT_GE(v, 1);
                ASSERT_LE(v, 6);
                sixesInARow = v == 6 ? sixesInARow + 1 : 0;
                ASSERT_LT(sixesInARow, 3);
                ++faces[static_cast<std::size_t>(v)];
                ++total;
            }
        }
        const double high = static_cast<double>(faces[4] + faces[5] + faces[6]) / total;
        EXPECT_GE(high, c.lowestHighShare);
        EXPECT_LE(high, c.highestHighShare);
        if (c.hard) continue;
        for (int face = 1; face <= 5; ++face)
            EXPECT_NEAR(static_cast<double>(faces[static_cast<std::size_t>(face)]) / total, 1.0 / 6, 0.03) << face;
    }
}

// Read modulo the script's length, so a script's end can bring a third six (the turn then passes).
TEST(ComputerScript, IsReadRoundAndRound) {
    const std::vector<int> script{6, 6, 3, 6};
    std::vector<int> read;
    for (int k = 0; k < 9; ++k) read.push_back(scriptedRoll(script, k));
    EXPECT_EQ(read, (std::vector<int>{6, 6, 3, 6, 6, 6, 3, 6, 6}));
    EXPECT_EQ(scriptedRoll({}, 3), 0) << "no script, no roll";
    EXPECT_EQ(scriptedRoll(script, -1), 0);
}

}  // namespace

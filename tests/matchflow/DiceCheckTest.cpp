// The results window's check of an online match's dice: the seed the room reveals must be the
// one it committed to, this phone's seed must be among those it drew with, and every roll the
// phone saw must be what those seeds draw.
#include "matchflow/DiceCheck.hpp"

#include <gtest/gtest.h>

#include "platform/fairdice/FairDraws.hpp"

namespace {

namespace rules = match::rules;
using matchflow::DiceCheck;
using platform::FairDraws;

struct Case {
    const char* what;
    bool otherSeed;       // the room reveals a seed it did not commit to
    bool ownSeedLeftOut;  // the room drew without this phone's seed
    bool oneRollWrong;
    const char* expected;
    int rolls = 40;
};

class DiceCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(DiceCheckTest, SaysWhatTheRoomsRevealShows) {
    const auto& c = GetParam();
    FairDraws::Seed seed{};
    seed[0] = 9;
    const std::string seeds = "aa,0f";
    const std::vector<std::string> seats{"_BOT0", "me"};
    rules::MatchDice dice({rules::DiceKind::Computer, rules::DiceKind::Person}, false);
    DiceCheck::Match match{FairDraws::commitment(seed), seats, {}, 1, "0f"};
    for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(c.rolls); ++n) {
        FairDraws draws(seed, seeds, n);
        const int seat = static_cast<int>(n % 2);
        match.rolls.push_back({seat, dice.roll(seat, draws)});
    }
    if (c.oneRollWrong) match.rolls[7].value = match.rolls[7].value % 6 + 1;
    FairDraws::Seed revealed = seed;
    if (c.otherSeed) revealed[1] = 1;
    const rules::DiceReveal reveal{FairDraws::hex(revealed), false, c.ownSeedLeftOut ? "aa," : seeds};
    EXPECT_EQ(DiceCheck::verdict(match, reveal), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiceCheckTest,
    ::testing::Values(
        Case{"allAgree", false, false, false, "Verify dice: 40 of 40 rolls agree"},
        Case{"oneRollWrong", false, false, true, "Verify dice: 39 of 40 rolls agree"},
        Case{"anotherSeed", true, false, false, "Verify dice: the room's seed is not the one it promised"},
        Case{"ownSeedLeftOut", false, true, false, "Verify dice: the room did not draw with this phone's seed"},
        Case{"noRollYet", false, false, false, "Verify dice: no dice were rolled; the seed is as promised", 0}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

}  // namespace

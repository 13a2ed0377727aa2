// Whole matches on one headless phone in virtual time: the local person taps the dice
// when it may and then a highlighted pawn, the computer seats play from the script.
#include <gtest/gtest.h>

#include "MatchFixture.hpp"

using namespace testing_support;

namespace {

// Plays the local seat like a patient person; answers whether the match ended in time.
bool playOut(Phone& phone, int mySeat, double limitSeconds) {
    platform::Device::Scope scope(phone.device);
    auto& c = *phone.controller;
    const double end = phone.device.time() + limitSeconds;
    while (phone.device.time() < end) {
        if (c.activePlayers() < 2 || c.FinishWindowActive) return true;
        if (c.currentPlayerIndex == mySeat) {
            if (phone.dice(mySeat).button->canBeTapped()) phone.tapDice(mySeat);
            for (int i = 0; i < 4; ++i)
                if (phone.pawn(mySeat, i).button()->canBeTapped()) {
                    phone.tapPawn(mySeat, i);
                    break;
                }
        }
        phone.run(0.25);
    }
    return false;
}

struct WholeMatchCase {
    const char* name;
    match::MyGameMode mode;
    std::vector<std::string> seats;
};

class WholeMatch : public ::testing::TestWithParam<WholeMatchCase> {};

TEST_P(WholeMatch, AgainstTheComputerEndsWithAWinner) {
    MatchSetup setup;
    setup.mode = GetParam().mode;
    setup.seatIds = GetParam().seats;
    setup.mySeat =
        static_cast<int>(std::find(setup.seatIds.begin(), setup.seatIds.end(), "me") - setup.seatIds.begin());
    Phone phone(setup);
    ASSERT_TRUE(playOut(phone, setup.mySeat, 3600)) << "match did not end";
    ASSERT_FALSE(phone.controller->matchEnd().placedSeats().empty());
    // Square lists always match where the pawns stand.
    for (int s = 0; s < static_cast<int>(setup.seatIds.size()); ++s)
        for (int i = 0; i < 4; ++i) {
            auto& p = phone.pawn(s, i);
            if (p.currentPosition < 0) continue;
            auto& list = p.path[p.currentPosition]->pawns;
            EXPECT_EQ(std::count(list.begin(), list.end(), &p), 1) << "seat " << s << " pawn " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeMatch,
    ::testing::Values(WholeMatchCase{"classic2", match::MyGameMode::Classic, {"me", "_BOT0"}},
                      WholeMatchCase{"master2", match::MyGameMode::Master, {"me", "_BOT0"}},
                      WholeMatchCase{"quick2", match::MyGameMode::Quick, {"me", "_BOT0"}},
                      WholeMatchCase{"classic4", match::MyGameMode::Classic, {"_BOT0", "_BOT1", "_BOT2", "me"}},
                      WholeMatchCase{"master4", match::MyGameMode::Master, {"_BOT0", "_BOT1", "_BOT2", "me"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

// The dice in the game scene: a person's roll goes to the room with the rolling seat and shows
// the core's corrections, and the computer seats roll the match's script in turn. The dice's
// rules themselves are tested on plain values in tests/match/DiceTest.
#include <gtest/gtest.h>

#include "MatchFixture.hpp"

using namespace testing_support;

namespace {

TEST(DiceRules, ARollInARoomIsSentWithTheRollingSeat) {
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.seatIds = {"alice", "bob"};
    setup.mySeat = 1;
    setup.firstSeat = 1;
    setup.startTurn = false;
    TestRoom room;
    Phone phone(setup, &room);
    platform::Device::Scope scope(phone.device);
    auto& dice = phone.dice(1);
    ASSERT_TRUE(dice.isMyDice);
    const std::size_t before = phone.rt->sent.size();  // what the scene announced when it started
    int previous = 0;
    for (int k = 0; k < 60; ++k) {
        dice.RollDice();
        dice.cancelInvoke();
        ASSERT_EQ(phone.rt->sent.size(), before + static_cast<std::size_t>(k + 1));
        const auto& e = phone.rt->sent.back();
        EXPECT_EQ(e.code, match::rules::DiceRolled);
        ASSERT_TRUE(std::holds_alternative<std::string>(e.content));
        EXPECT_EQ(std::get<std::string>(e.content), std::to_string(dice.steps) + ";1");
        EXPECT_FALSE(previous == 6 && dice.steps == 6) << "roll " << k + 1 << ": never two sixes in a row";
        previous = dice.steps;
    }
}

TEST(DiceRules, ComputerRollsStartTheScriptOverAfterItsLastValue) {
    MatchSetup setup;
    setup.startTurn = false;
    Phone phone(setup);
    phone.controller->currentPlayerIndex = 1;
    platform::Device::Scope scope(phone.device);
    const auto script = phone.gm().botDiceValues;
    ASSERT_EQ(script.size(), 100u);
    auto& dice = phone.dice(1);
    for (std::size_t k = 0; k < 2 * script.size() + 1; ++k) {
        phone.board.board->RollDiceWithDelay();
        dice.cancelInvoke();
        ASSERT_EQ(dice.steps, script[k % script.size()]) << "computer roll " << k + 1;
    }
}

}  // namespace

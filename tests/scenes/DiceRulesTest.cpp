// A person's dice: the guaranteed six, never two sixes in a row and the roll sent to the
// room; and the computer seats' rolls, which come from the match's script.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.hpp"

using namespace testing_support;

namespace {

struct Roll {
    int value;
    bool countRestarted;  // the draw was a six, whether or not the six was shown
};

// Four people on one phone in a room: four fresh person's dice, and every roll goes out as a
// message. The frames never run, so a roll is read before the board resolves it.
class DiceTable {
public:
    explicit DiceTable(std::uint64_t seed) : phone(setup(seed), &room) {}

    Roll roll(int s) {
        platform::Device::Scope scope(phone.device);
        auto& dice = phone.dice(s);
        phone.controller->currentPlayerIndex = s;
        dice.RollDice();
        dice.cancelInvoke();
        // A drawn six restarts the count towards the next guaranteed six; that is the only trace
        // of a six the dice replaced. (The first roll of a match also leaves the count at one.)
        return {dice.steps, dice.rollsSinceSix == 1};
    }
    std::vector<Roll> rolls(int s, int count) {
        std::vector<Roll> out;
        for (int k = 0; k < count; ++k) out.push_back(roll(s));
        return out;
    }

    TestRoom room;
    Phone phone;

private:
    static MatchSetup setup(std::uint64_t seed) {
        MatchSetup s;
        s.kind = Kind::PassAndPlay;
        s.seatIds = {"me", "_BOT0", "_BOT1", "_BOT2"};
        s.seed = seed;
        s.startTurn = false;
        return s;
    }
};

constexpr int kSeats = 4;

TEST(DiceRules, FirstSixOfAMatchComesByTheEighthRoll) {
    int lateFirstSixes = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        DiceTable table(seed);
        for (int s = 0; s < kSeats; ++s) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " seat " + std::to_string(s));
            const auto rolls = table.rolls(s, 8);
            const auto six = std::find_if(rolls.begin(), rolls.end(), [](Roll r) { return r.value == 6; });
            ASSERT_NE(six, rolls.end());
            lateFirstSixes += six - rolls.begin() >= 6;
        }
    }
    EXPECT_GT(lateFirstSixes, 0) << "the guarantee is what brings some first sixes";
}

TEST(DiceRules, AfterADrawnSixASixComesByTheSeventhRoll) {
    int longestWait = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        DiceTable table(seed);
        for (int s = 0; s < kSeats; ++s) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " seat " + std::to_string(s));
            bool sixSeen = false;
            int withoutSix = 0;
            for (Roll r : table.rolls(s, 600)) {
                if (r.value == 6 || (sixSeen && r.countRestarted)) {
                    sixSeen = true;
                    withoutSix = 0;
                    continue;
                }
                if (!sixSeen) continue;
                ASSERT_LT(++withoutSix, 7) << "the seventh roll after a drawn six is a six";
                longestWait = std::max(longestWait, withoutSix);
            }
        }
    }
    EXPECT_EQ(longestWait, 6) << "over thousands of rolls the guarantee is reached";
}

TEST(DiceRules, APersonsDiceNeverShowsTwoSixesInARow) {
    int sixes = 0, total = 0;
    for (std::uint64_t seed = 11; seed <= 18; ++seed) {
        DiceTable table(seed);
        for (int s = 0; s < kSeats; ++s) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " seat " + std::to_string(s));
            int previous = 0;
            for (Roll r : table.rolls(s, 600)) {
                ASSERT_GE(r.value, 1);
                ASSERT_LE(r.value, 6);
                ASSERT_FALSE(previous == 6 && r.value == 6);
                previous = r.value;
                sixes += r.value == 6;
                ++total;
            }
        }
    }
    EXPECT_GT(sixes * 7, total) << "sixes still come at least as often as a fair dice's";
}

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
    for (int k = 0; k < 12; ++k) {
        dice.RollDice();
        dice.cancelInvoke();
        ASSERT_EQ(phone.rt->sent.size(), before + static_cast<std::size_t>(k + 1));
        const auto& e = phone.rt->sent.back();
        EXPECT_EQ(e.code, match::rules::DiceRolled);
        ASSERT_TRUE(std::holds_alternative<std::string>(e.content));
        EXPECT_EQ(std::get<std::string>(e.content), std::to_string(dice.steps) + ";1");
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

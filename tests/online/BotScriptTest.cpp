// The computer seats' dice script: the text one phone draws and every phone of the room
// reads back, and the refusal of a text that is not a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "match/GameManager.hpp"
#include "match/rules/Dice.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Random.hpp"

namespace {

// Keeps empty parts, so "1,2;" gives "1,2" and "", and an empty text gives one empty part. That
// lets readScript notice a missing number. For the last part the length passed to substr is far
// too large, and substr cuts it at the end of the text.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const auto at = text.find(sep, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// The test's own reading of a script, made without the manager's reader so that the two can be
// compared.
struct Script {
    std::vector<int> values;
    std::vector<float> delays;
};

// Reads a script the strict way: "v,v,...;d,d,..." with dice values and plain decimals.
Script readScript(const std::string& text) {
    // regex_match needs the whole part to fit, so a space, a sign or a second digit fails here
    // even though atoi would accept it.
    static const std::regex value("[1-6]");
    static const std::regex decimal("[0-9]+(\\.[0-9]+)?");
    Script s;
    const auto halves = split(text, ';');
    EXPECT_EQ(halves.size(), 2u) << text;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function leaves by hand before it touches halves[1].
    if (halves.size() != 2) return s;
    for (const auto& v : split(halves[0], ',')) {
        EXPECT_TRUE(std::regex_match(v, value)) << "value '" << v << "'";
        s.values.push_back(std::atoi(v.c_str()));
    }
    for (const auto& d : split(halves[1], ',')) {
        EXPECT_TRUE(std::regex_match(d, decimal)) << "delay '" << d << "'";
        s.delays.push_back(std::strtof(d.c_str(), nullptr));
    }
    return s;
}

// The members are built in order: the device, the scope that makes it current, then the manager.
// The constructor body runs after them, so gm() is first called with the device in place.
class BotScript : public ::testing::Test {
protected:
    // With a turn time of 20, the delays are expected between 2 and 2.5, a tenth to an eighth of
    // it.
    BotScript() { gm().playerTime = 20; }
    match::GameManager& gm() { return match::GameManager::Instance(); }
    // Seeding just before the draw makes the script depend on the seed and the current settings,
    // not on earlier draws.
    std::string draw(std::uint64_t seed) {
        device.random().seed(seed);
        return manager.generateBotMoves();
    }

    platform::Device device{platform::Device::Options{"host", 1, {}}};
    platform::Device::Scope scope{device};
    online::OnlineManager manager;
};

TEST_F(BotScript, IsAHundredValuesThenAHundredDelaysOfTheTurnTime) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Script s = readScript(draw(seed));
        EXPECT_EQ(s.values.size(), 100u);
        ASSERT_EQ(s.delays.size(), 100u);
        for (float d : s.delays) {
            EXPECT_GE(d, 2.0f);
            EXPECT_LE(d, 2.5f);
        }
    }
    EXPECT_TRUE(gm().isPlayingWithComputer);
}

TEST_F(BotScript, FollowsTheBackendsDifficulty) {
    // The script's values are the core's for the difficulty the backend set (tests/match/DiceTest).
    for (const bool hard : {true, false}) {
        gm().isHard = hard;
        // A separate generator with the same seed gives the same values only if generateBotMoves
        // draws the dice values before it takes anything else from the device's generator.
        platform::Random random(7);
        const std::vector<int> expected = match::rules::drawComputerScript(random, hard);
        EXPECT_EQ(readScript(draw(7)).values, expected);
        EXPECT_EQ(gm().isHard, hard) << "drawing leaves the difficulty as the backend set it";
    }
}

TEST_F(BotScript, ReadsBackWhatItDrew) {
    const std::string text = draw(3);
    const Script expected = readScript(text);
    // Emptied first, so that what is compared below can only have come from extractBotMoves.
    gm().botDiceValues.clear();
    gm().botDelays.clear();
    ASSERT_TRUE(manager.extractBotMoves(text));
    EXPECT_EQ(gm().botDiceValues, expected.values);
    EXPECT_EQ(gm().botDelays, expected.delays);
}

class BotScriptRefusal : public BotScript, public ::testing::WithParamInterface<const char*> {};

TEST_P(BotScriptRefusal, KeepsThePreviousScript) {
    // A valid script is loaded first so that a refused one has something to overwrite. The reader
    // must check the whole text before it stores any of it: "1,2;2.0;3" begins with two usable
    // halves.
    ASSERT_TRUE(manager.extractBotMoves("4,5,6;2.25,2.5,2"));
    EXPECT_FALSE(manager.extractBotMoves(GetParam()));
    EXPECT_EQ(gm().botDiceValues, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(gm().botDelays, (std::vector<float>{2.25f, 2.5f, 2.f}));
}

// The cases cover a wrong number of halves, values that are no die face such as 0, 7 and x, empty
// entries in either half, and a leading space.
INSTANTIATE_TEST_SUITE_P(Malformed, BotScriptRefusal,
                         ::testing::Values("", "1,2", "1,x;2.0", "7,1;2.0", "0,1;2.0", "1,2;2.0;3", "1,,2;2.0",
                                           "1,2;2.0,", " 1,2;2.0", "1,2;"));

// Delays are waits before a computer's move; a text whose delays no wait can use is not a script.
class BotScriptDelayRefusal : public BotScript, public ::testing::WithParamInterface<const char*> {};

TEST_P(BotScriptDelayRefusal, KeepsThePreviousScript) {
    ASSERT_TRUE(manager.extractBotMoves("4,5,6;2.25,2.5,2"));
    EXPECT_FALSE(manager.extractBotMoves(GetParam()));
    EXPECT_EQ(gm().botDelays, (std::vector<float>{2.25f, 2.5f, 2.f}));
}

// The dice values are valid here, so only the delay can cause the refusal. Number parsers such as
// strtof accept nan, inf and -2.0, so a successful conversion alone is not enough.
INSTANTIATE_TEST_SUITE_P(Malformed, BotScriptDelayRefusal, ::testing::Values("1,2;nan", "1,2;inf", "1,2;-2.0"));

}  // namespace

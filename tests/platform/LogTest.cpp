/*
 * Exercises the process-wide logger from outside. The fixture's SetUp registers a sink that copies
 * delivered lines into a per-test vector, and the tests log something and compare that vector with
 * what should have come through. Level filtering, the tag provider, sinks that log or change the
 * sink list while running, and console output are covered this way. Level, console switch and
 * provider outlive a test, so TearDown has to put them back. The string-building checks at the end
 * compare returned text and need no fixture.
 */
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::cat;
using platform::Log;
using platform::LogLevel;

namespace {

struct Line {
    LogLevel level;
    std::string tag;
    std::string message;
    bool operator==(const Line&) const = default;
};

// Log is process-wide: each test starts quiet at Info and leaves no sink or tag behind.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLevel_ = Log::level();
        Log::setConsole(false);
        Log::setLevel(LogLevel::Info);
        Log::setTagProvider(nullptr);
        // The views do not own their text, so it is copied into strings that outlive the call.
        sinkId_ = Log::addSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            lines_.push_back({level, std::string(tag), std::string(message)});
        });
    }
    void TearDown() override {
        // The sink captures this fixture; left registered, it would write into a destroyed vector
        // on the next log line.
        Log::removeSink(sinkId_);
        Log::setTagProvider(nullptr);
        Log::setLevel(savedLevel_);
        Log::setConsole(true);
    }

    std::vector<Line> lines_;

private:
    int sinkId_ = 0;
    LogLevel savedLevel_ = LogLevel::Info;
};

}  // namespace

TEST_F(LogTest, DropsLinesBelowTheLevel) {
    Log::setLevel(LogLevel::Warn);
    Log::trace("t");
    Log::debug("d");
    Log::info("i");
    Log::warn("w");
    Log::error("e");
    EXPECT_EQ(lines_, (std::vector<Line>{{LogLevel::Warn, "", "w"}, {LogLevel::Error, "", "e"}}));
    EXPECT_FALSE(Log::enabled(LogLevel::Info));
    EXPECT_TRUE(Log::enabled(LogLevel::Error));

    lines_.clear();
    Log::setLevel(LogLevel::Off);
    Log::error("silenced");
    // Off works as a threshold, not as a severity: a line written at Off is dropped even though it
    // is not below the current level.
    Log::write(LogLevel::Off, "not a real level for a line");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(LogTest, SinkReceivesTagFromProviderAndUntouchedMessage) {
    std::string device = "north";
    // The provider reads `device` by reference, so changing the string between two lines changes
    // the second tag.
    Log::setTagProvider([&device]() -> std::string_view { return device; });
    Log::info("dice rolled");
    device = "";
    Log::warn("no device");
    EXPECT_EQ(lines_, (std::vector<Line>{{LogLevel::Info, "north", "dice rolled"}, {LogLevel::Warn, "", "no device"}}));
}

TEST_F(LogTest, TagProviderIsNotAskedForDroppedLines) {
    int asked = 0;
    Log::setTagProvider([&asked]() -> std::string_view {
        ++asked;
        return "x";
    });
    Log::debug("dropped");
    EXPECT_EQ(asked, 0);
    Log::info("kept");
    EXPECT_EQ(asked, 1);
}

TEST_F(LogTest, SinkMayRemoveItselfAndAddOthersWhileCalled) {
    int selfCalls = 0;
    int addedCalls = 0;
    int selfId = 0;
    int addedId = 0;
    // `selfId` is captured by reference because the id is known only after addSink has returned,
    // which is before the first call.
    selfId = Log::addSink([&](LogLevel, std::string_view, std::string_view) {
        ++selfCalls;
        Log::removeSink(selfId);
        addedId = Log::addSink([&](LogLevel, std::string_view, std::string_view) { ++addedCalls; });
    });
    Log::info("first");
    Log::info("second");
    Log::removeSink(addedId);
    Log::info("third");

    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 1);  // joined after "first" was handed out, left before "third"
    EXPECT_EQ(lines_.size(), 3u);
}

TEST_F(LogTest, SinkMayLogFromInsideItself) {
    int id = Log::addSink([](LogLevel level, std::string_view, std::string_view message) {
        // The echo goes out at Info and reaches this same sink again; the level test ends the
        // recursion there.
        if (level == LogLevel::Warn) Log::info(cat("echo ", message));
    });
    Log::warn("ping");
    Log::removeSink(id);
    EXPECT_EQ(lines_, (std::vector<Line>{{LogLevel::Warn, "", "ping"}, {LogLevel::Info, "", "echo ping"}}));
}

TEST_F(LogTest, RemovingAnUnknownSinkIsHarmless) {
    Log::removeSink(-12345);
    Log::info("still here");
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(LogTest, ConsoleOutputCanBeOnWithoutDisturbingSinks) {
    Log::setConsole(true);
    Log::setTagProvider([]() -> std::string_view { return "south"; });
    testing::internal::CaptureStderr();
    Log::info("to the console");
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("[south] to the console"), std::string::npos) << console;
    EXPECT_EQ(lines_, (std::vector<Line>{{LogLevel::Info, "south", "to the console"}}));
}

TEST(CatTest, FormatsTextNumbersAndBools) {
    EXPECT_EQ(cat("Active players: ", 3), "Active players: 3");
    // -9000000000 does not fit in 32 bits, so a narrowing conversion would show here.
    EXPECT_EQ(cat(-42, ' ', 7u, ' ', std::int64_t{-9000000000}), "-42 7 -9000000000");
    EXPECT_EQ(cat(2.5f), "2.5");
    EXPECT_EQ(cat(0.1), "0.1");
    // Widened to double and printed in full, 0.1f would show extra digits such as 0.10000000149.
    EXPECT_EQ(cat(0.1f), "0.1");
    EXPECT_EQ(cat(1e-7), "1e-07");
    EXPECT_EQ(cat(-3.0), "-3");
    EXPECT_EQ(cat(true, "/", false), "True/False");
    EXPECT_EQ(cat(std::string("a"), std::string_view("b"), 'c'), "abc");
    EXPECT_EQ(cat(), "");
}

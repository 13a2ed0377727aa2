/*
 * Checks that lines of one source and kind pass up to a limit per interval, and that the rest are
 * counted and told in one line when the interval is over. The fixture collects what reaches the
 * log through a sink, and the tests pass in their own time points, so nothing waits for a real
 * clock. The count comes out by a sweep or by the next write of that source and kind.
 */
#include "platform/LogLimiter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Log;
using platform::LogLevel;
using platform::LogLimiter;
using namespace std::chrono_literals;

namespace {

class LogLimiterTest : public ::testing::Test {
protected:
    LogLimiterTest() {
        Log::setConsole(false);
        sink_ =
            Log::addSink([this](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
    }
    ~LogLimiterTest() override {
        // The sink's lambda holds this, so it goes before the lines it appends to are destroyed.
        Log::removeSink(sink_);
        Log::setConsole(true);
    }
    void flood(const std::string& source, const std::string& kind, int count, LogLimiter::Clock::time_point at) {
        for (int i = 0; i < count; ++i)
            limiter.write(LogLevel::Warn, source, kind, kind + " #" + std::to_string(i), at);
    }

    LogLimiter limiter{{3, 10s}};
    LogLimiter::Clock::time_point start = LogLimiter::Clock::now();
    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

}  // namespace

TEST_F(LogLimiterTest, WritesTheFirstLinesOfAnIntervalAndTellsTheRestInOneLine) {
    flood("10.0.0.1", "bad packet", 1000, start);
    flood("10.0.0.1", "refused create", 2, start + 1s);  // another kind of the same source has its own share
    flood("10.0.0.2", "bad packet", 1, start + 2s);      // and so has another source
    EXPECT_EQ(lines, (std::vector<std::string>{"bad packet #0", "bad packet #1", "bad packet #2", "refused create #0",
                                               "refused create #1", "bad packet #0"}));
    lines.clear();

    limiter.sweep(start + 9s);
    EXPECT_TRUE(lines.empty()) << "no interval is over yet";
    // Ten seconds exactly already ends the interval; 1000 lines less the 3 written leave 997.
    limiter.sweep(start + 10s);
    EXPECT_EQ(lines, (std::vector<std::string>{"bad packet from 10.0.0.1: ...and 997 more like it in the last 10 s"}))
        << "only an interval that held lines back is told";
    lines.clear();

    // The next interval starts afresh.
    flood("10.0.0.1", "bad packet", 4, start + 11s);
    EXPECT_EQ(lines, (std::vector<std::string>{"bad packet #0", "bad packet #1", "bad packet #2"}));
}

TEST_F(LogLimiterTest, AnIntervalThatIsOverIsToldBeforeTheNextLineWithoutASweep) {
    flood("peer 7", "create room refused", 5, start);
    lines.clear();
    // Five lines less three leave 2 to tell; flood numbers from 0 again, hence the second "#0".
    flood("peer 7", "create room refused", 1, start + 15s);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"create room refused from peer 7: ...and 2 more like it in the last 10 s",
                                        "create room refused #0"}));
}

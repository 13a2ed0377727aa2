#pragma once
// Keeps a flood of like lines out of the log: of each kind of line from each source, the
// first few of an interval are written and the rest only counted, then told in one line
// ("...and N more like it in the last 10 s") once the interval is over. A client that repeats
// a bad request forever costs the log a few lines every interval, whatever its rate.
// Any thread.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Log.hpp"

namespace platform {

class LogLimiter {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        int linesPerInterval = 10;
        Clock::duration interval = std::chrono::seconds(10);
    };

    LogLimiter() : LogLimiter(Limits{}) {}
    explicit LogLimiter(Limits limits) : limits_(limits) {}

    // Whether a line of `kind` from `source` may be written now; one that may not is counted
    // for the summary, which names it by both ("rooms: malformed messages from 127.0.0.1").
    bool allow(LogLevel level, std::string_view source, std::string_view kind, Clock::time_point now = Clock::now());
    // The line, when allowed.
    void write(LogLevel level, std::string_view source, std::string_view kind, std::string_view line,
               Clock::time_point now = Clock::now());
    // Tells what every interval that is over held back, and forgets those intervals.
    void sweep(Clock::time_point now = Clock::now());

private:
    struct Interval {
        Clock::time_point began;
        int written = 0;
        std::size_t heldBack = 0;
        LogLevel level = LogLevel::Warn;
    };
    using Key = std::pair<std::string, std::string>;  // source, kind
    struct Summary {
        LogLevel level;
        std::string line;
    };

    bool over(const Interval& interval, Clock::time_point now) const {
        return now - interval.began >= limits_.interval;
    }
    std::string summaryOf(const Key& key, const Interval& interval) const;
    static void tell(const std::vector<Summary>& summaries);

    Limits limits_;
    std::mutex mutex_;
    std::map<Key, Interval> intervals_;
    Clock::time_point nextSweep_ = Clock::time_point::max();  // when the first interval is over
};

}  // namespace platform

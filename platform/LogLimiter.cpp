/*
 * Counts lines per source and kind in a map under a mutex and turns the held-back counts into
 * summary lines. An interval begins with the first line of its key and ends when allow() meets
 * that key again after its time, or when sweep() finds it over. Both gather summaries under the
 * lock and log them after releasing it. A source that falls silent gets its summary only from
 * sweep(), so that needs calling regularly.
 */
#include "platform/LogLimiter.hpp"

#include <algorithm>

namespace platform {

bool LogLimiter::allow(LogLevel level, std::string_view source, std::string_view kind, Clock::time_point now) {
    std::vector<Summary> summaries;
    bool allowed = false;
    {
        std::lock_guard lock(mutex_);
        Key key{std::string(source), std::string(kind)};
        auto it = intervals_.find(key);
        if (it != intervals_.end() && over(it->second, now)) {
            if (it->second.heldBack > 0) summaries.push_back({it->second.level, summaryOf(key, it->second)});
            // nextSweep_ may still hold this interval's end; that costs one early pass, which
            // works it out anew.
            intervals_.erase(it);
            it = intervals_.end();
        }
        if (it == intervals_.end()) {
            // The summary takes the level of this first line, whatever levels follow.
            it = intervals_.emplace(std::move(key), Interval{now, 0, 0, level}).first;
            nextSweep_ = std::min(nextSweep_, now + limits_.interval);
        }
        Interval& interval = it->second;
        // With a limit of 10, a burst of 25 writes 10 and leaves heldBack at 15.
        allowed = interval.written < limits_.linesPerInterval;
        if (allowed)
            ++interval.written;
        else
            ++interval.heldBack;
    }
    // Written unlocked: a sink may log in turn.
    tell(summaries);
    return allowed;
}

void LogLimiter::write(LogLevel level, std::string_view source, std::string_view kind, std::string_view line,
                       Clock::time_point now) {
    if (allow(level, source, kind, now)) Log::write(level, line);
}

void LogLimiter::sweep(Clock::time_point now) {
    std::vector<Summary> summaries;
    {
        std::lock_guard lock(mutex_);
        // Called every turn of a server's loop: most calls find nothing over.
        if (now < nextSweep_) return;
        // Rebuilt from the intervals that remain; with none, it stays at max until allow() opens
        // one.
        nextSweep_ = Clock::time_point::max();
        for (auto it = intervals_.begin(); it != intervals_.end();) {
            if (!over(it->second, now)) {
                nextSweep_ = std::min(nextSweep_, it->second.began + limits_.interval);
                ++it;
                continue;
            }
            if (it->second.heldBack > 0) summaries.push_back({it->second.level, summaryOf(it->first, it->second)});
            it = intervals_.erase(it);
        }
    }
    tell(summaries);
}

std::string LogLimiter::summaryOf(const Key& key, const Interval& interval) const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits_.interval).count();
    return cat(key.second, " from ", key.first, ": ...and ", interval.heldBack, " more like it in the last ", seconds,
               " s");
}

void LogLimiter::tell(const std::vector<Summary>& summaries) {
    for (const auto& summary : summaries) Log::write(summary.level, summary.line);
}

}  // namespace platform

/*
 * A sink registered with the global log copies each line into a list, which tests then count or
 * search. Constructor and destructor form a pair around the global log settings.
 */
#pragma once
// Collects the log lines written while it lives, at every level, with the console quiet.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.hpp"

namespace backend::testing {

class LogCapture {
public:
    // The old level is saved before the body lowers it to Trace.
    LogCapture() : savedLevel_(platform::Log::level()) {
        platform::Log::setConsole(false);
        platform::Log::setLevel(platform::LogLevel::Trace);
        sink_ = platform::Log::addSink([this](platform::LogLevel level, std::string_view, std::string_view message) {
            lines_.push_back({level, std::string(message)});
        });
    }
    // The sink holds this object's address, so it must be removed before lines_ goes away.
    ~LogCapture() {
        platform::Log::removeSink(sink_);
        platform::Log::setLevel(savedLevel_);
        platform::Log::setConsole(true);
    }
    // A copy would remove the same sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::size_t warnings() const {
        std::size_t n = 0;
        // Adds 1 for a Warn line and 0 for other levels, errors included.
        for (const auto& l : lines_) n += l.level == platform::LogLevel::Warn;
        return n;
    }
    void clear() { lines_.clear(); }
    bool mentions(std::string_view text) const {
        for (const auto& l : lines_)
            if (l.message.find(text) != std::string::npos) return true;
        return false;
    }

private:
    struct Line {
        platform::LogLevel level;
        std::string message;
    };
    platform::LogLevel savedLevel_;
    int sink_ = 0;
    std::vector<Line> lines_;
};

}  // namespace backend::testing

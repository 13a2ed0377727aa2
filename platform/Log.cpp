/*
 * Filters log lines by level, tags them, and passes each to the registered sinks and then to a
 * spdlog console logger on stderr. One function-local state holds everything: the level and the
 * console switch are atomics read without a lock, while the sink list, tag provider and logger sit
 * behind a mutex. Adding or removing a sink builds a new list and swaps it in, so a write already
 * under way keeps walking the one it took.
 */
#include "platform/Log.hpp"

#include "platform/money/Money.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

void detail::appendPiece(std::string& out, const Money& amount) { out += amount.text(); }

namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};
using SinkList = std::vector<SinkEntry>;

// Matches whole lower-case names only; "WARN" gives nullopt, which keeps a bad name apart from a
// deliberate "off".
std::optional<LogLevel> parseLevel(std::string_view name) {
    if (name == "trace") return LogLevel::Trace;
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warn") return LogLevel::Warn;
    if (name == "error") return LogLevel::Error;
    if (name == "off") return LogLevel::Off;
    return std::nullopt;
}

// There is no default case, so a compiler can warn when a new level is not mapped here.
spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return spdlog::level::trace;
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Off: break;
    }
    return spdlog::level::off;
}

std::shared_ptr<spdlog::logger> makeConsoleLogger() {
    // Not registered with spdlog's global registry, so it cannot clash with another logger's name.
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("pebble", std::move(sink));
    logger->set_level(spdlog::level::trace);  // filtering happens before a line gets here
    logger->set_pattern("%H:%M:%S.%e %^%-5l%$ %v");
    return logger;
}

struct LogState {
    LogState() { applyEnvironmentLevel(); }

    void applyEnvironmentLevel() {
        const char* text = std::getenv("PEBBLE_LOG_LEVEL");
        // Unset and empty both keep the Info default.
        if (text == nullptr || *text == '\0') return;
        if (auto parsed = parseLevel(text)) {
            level.store(*parsed, std::memory_order_relaxed);
            return;
        }
        // Straight to the console: this runs on first use of the log, before any sink can exist.
        consoleLogger = makeConsoleLogger();
        // Log::warn would call state() while its static is still being built, which is undefined
        // behaviour, so the line goes to the logger directly.
        consoleLogger->warn("PEBBLE_LOG_LEVEL=\"{}\" is not one of trace|debug|info|warn|error|off; using info", text);
    }

    std::atomic<LogLevel> level{LogLevel::Info};
    std::atomic<bool> console{true};

    // Guards the fields below. Writers take a snapshot and call sinks unlocked, so a sink may
    // add or remove sinks (or log) without invalidating the list being walked.
    std::mutex mutex;
    std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    int nextSinkId = 1;
    std::function<std::string_view()> tagProvider;
    std::shared_ptr<spdlog::logger> consoleLogger;
};

// Built on the first call, so code that logs during static initialization finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

// The lock covers only the creation; the caller gets its own shared_ptr and logs after the lock is
// released.
std::shared_ptr<spdlog::logger> consoleLogger(LogState& s) {
    std::lock_guard lock(s.mutex);
    if (!s.consoleLogger) s.consoleLogger = makeConsoleLogger();
    return s.consoleLogger;
}

void writeToConsole(LogState& s, LogLevel level, std::string_view tag, std::string_view message) {
    // Declared outside the if because the view below may point into it. Tag "A" and message "hi"
    // give "[A] hi".
    std::string line;
    if (!tag.empty()) line = cat("[", tag, "] ", message);
    const std::string_view text = tag.empty() ? message : std::string_view(line);
    // Passed as a plain string view, not as a format string, so braces in a message are printed as
    // they stand.
    consoleLogger(s)->log(toSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    // Off is the highest level and would pass enabled() at every setting, hence its own test.
    if (level == LogLevel::Off || !enabled(level)) return;
    LogState& s = state();

    std::shared_ptr<const SinkList> sinks;
    std::function<std::string_view()> tagProvider;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        tagProvider = s.tagProvider;
    }
    // Called after the lock is released, and copied so that the tag no longer depends on the
    // provider's storage while sinks run.
    const std::string tag = tagProvider ? std::string(tagProvider()) : std::string();

    for (const SinkEntry& entry : *sinks) entry.sink(level, tag, message);
    if (s.console.load(std::memory_order_relaxed)) writeToConsole(s, level, tag, message);
}

void Log::setLevel(LogLevel level) { state().level.store(level, std::memory_order_relaxed); }

LogLevel Log::level() { return state().level.load(std::memory_order_relaxed); }

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<SinkList>(*s.sinks);
    const int id = s.nextSinkId++;
    next->push_back({id, std::move(sink)});
    s.sinks = std::move(next);
    return id;
}

// A write that took its snapshot earlier can still call the sink after this returns, so whatever
// the sink captures must outlive that write. An unknown id changes nothing.
void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<SinkList>();
    next->reserve(s.sinks->size());
    for (const SinkEntry& entry : *s.sinks) {
        if (entry.id != id) next->push_back(entry);
    }
    s.sinks = std::move(next);
}

void Log::setConsole(bool on) { state().console.store(on, std::memory_order_relaxed); }

void Log::setTagProvider(std::function<std::string_view()> provider) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.tagProvider = std::move(provider);
}

}  // namespace platform

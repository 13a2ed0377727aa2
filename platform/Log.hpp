#pragma once
// Application log with levels. Cheap to include: the backend lives in Log.cpp.
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

enum class LogLevel { Trace = 0, Debug, Info, Warn, Error, Off };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void write(LogLevel level, std::string_view message);
    static void trace(std::string_view m) { write(LogLevel::Trace, m); }
    static void debug(std::string_view m) { write(LogLevel::Debug, m); }
    static void info(std::string_view m) { write(LogLevel::Info, m); }
    static void warn(std::string_view m) { write(LogLevel::Warn, m); }
    static void error(std::string_view m) { write(LogLevel::Error, m); }

    // Lines below this level are dropped before formatting reaches any sink.
    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool enabled(LogLevel level) { return level >= Log::level(); }

    // Extra receivers of every line that passes the level (tests, the driver). Returns an id.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Turns the console output on or off (the simulator and quiet tests turn it off).
    static void setConsole(bool on);

    // Tag put before each line: the current device's name ("" for none).
    static void setTagProvider(std::function<std::string_view()> provider);
};

class Money;

namespace detail {
// An amount is written as MinorUnits writes it ("12.5"), the same text as on a label.
void appendPiece(std::string& out, const Money& amount);
inline void appendPiece(std::string& out, std::string_view s) { out.append(s); }
inline void appendPiece(std::string& out, const char* s) { out.append(s); }
inline void appendPiece(std::string& out, const std::string& s) { out.append(s); }
inline void appendPiece(std::string& out, char c) { out.push_back(c); }
inline void appendPiece(std::string& out, bool b) { out.append(b ? "True" : "False"); }
template <class N>
requires std::is_arithmetic_v<N>
void appendPiece(std::string& out, N n) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}
}  // namespace detail

// Joins texts and numbers into one string: cat("Active players: ", 3).
// Floating values use the shortest form that reads back exactly, with "." as decimal point.
template <class... Args>
std::string cat(const Args&... args) {
    std::string out;
    (detail::appendPiece(out, args), ...);
    return out;
}

}  // namespace platform

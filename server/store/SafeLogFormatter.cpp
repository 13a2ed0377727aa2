/*
 * Wraps spdlog's default pattern formatter and escapes the message payload before the pattern is
 * applied. A message with nothing to escape goes straight through; otherwise an escaped copy is
 * formatted in its place.
 */
#include "server/store/SafeLogFormatter.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace server {

namespace {
// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
// count as control characters.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
}  // namespace

SafeLogFormatter::SafeLogFormatter() : pattern_(std::make_unique<spdlog::pattern_formatter>()) {}

std::string SafeLogFormatter::escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Doubling the backslash keeps a typed backslash and n distinct from an escaped newline.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c)) {
            // The high half of the byte comes first: 0x1b gives digits 1 and b, so "\x1b".
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

void SafeLogFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    const std::string_view payload(msg.payload.data(), msg.payload.size());
    if (std::none_of(payload.begin(), payload.end(), [](char c) { return isControl(c) || c == '\\'; })) {
        return pattern_->format(msg, dest);
    }
    const auto safe = escaped(payload);
    // The copied message only views its text, so `safe` must live until the pattern has been
    // written out.
    auto copy = msg;
    copy.payload = spdlog::string_view_t(safe.data(), safe.size());
    pattern_->format(copy, dest);
}

// Nothing needs copying, since every instance holds the same default pattern.
std::unique_ptr<spdlog::formatter> SafeLogFormatter::clone() const { return std::make_unique<SafeLogFormatter>(); }

void SafeLogFormatter::install() { spdlog::default_logger()->set_formatter(std::make_unique<SafeLogFormatter>()); }

}  // namespace server

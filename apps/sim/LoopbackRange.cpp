/*
 * Parses a prefix into its first address and address count, then turns a phone's index into dotted
 * text. Parsing eats the text from the front, each helper removing what it has read, so leftover
 * characters show up at the end.
 */
#include "apps/sim/LoopbackRange.hpp"

#include <charconv>

namespace apps {

namespace {

constexpr std::uint32_t kLoopbackNet = 127u << 24;
constexpr int kLoopbackPrefix = 8;

// A decimal number of at most `max` taken from the front of `text`, which it then leaves.
std::optional<std::uint32_t> takeNumber(std::string_view& text, std::uint32_t max) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading space for an unsigned value, and reports empty and
    // overflowing input as errors.
    if (error != std::errc{} || value > max) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

std::optional<std::uint32_t> takeAddress(std::string_view& text) {
    std::uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0 && !takeChar(text, '.')) return std::nullopt;
        const auto value = takeNumber(text, 255);
        if (!value) return std::nullopt;
        address = (address << 8) | *value;
    }
    return address;
}

}  // namespace

std::optional<LoopbackRange> LoopbackRange::parse(std::string_view text) {
    const auto first = takeAddress(text);
    if (!first || !takeChar(text, '/')) return std::nullopt;
    const auto prefix = takeNumber(text, 32);
    if (!prefix || !text.empty() || *prefix < kLoopbackPrefix) return std::nullopt;
    // A prefix of 8 or more leaves at most 24 host bits, so count fits in 32 bits below.
    const int hostBits = 32 - static_cast<int>(*prefix);
    const std::uint64_t count = std::uint64_t{1} << hostBits;
    if ((*first & 0xFF000000u) != kLoopbackNet || (*first & (count - 1)) != 0) return std::nullopt;
    return LoopbackRange(*first, static_cast<std::uint32_t>(count));
}

std::string LoopbackRange::address(std::uint32_t n) const {
    const std::uint32_t a = first_ + 1 + n;
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift < 24) out += '.';
        out += std::to_string((a >> shift) & 0xFFu);
    }
    return out;
}

}  // namespace apps

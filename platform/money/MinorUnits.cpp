/*
 * Converts between decimal text and a signed count of minor units using integers alone, so no
 * amount is rounded. parse() refuses what it cannot represent exactly, and format() writes the
 * shortest form, which parse() reads back within its digit limit.
 */
#include "platform/money/MinorUnits.hpp"

#include <cctype>

namespace platform {

namespace {
constexpr std::size_t kMaxWholeDigits = 12;  // far below the int64 range
// The cast matters because std::isdigit is undefined for negative char values.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::optional<std::int64_t> MinorUnits::parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // A digit is required before the dot, so ".5" and a lone "-" are refused.
    if (whole.empty() || whole.size() > kMaxWholeDigits) return std::nullopt;
    if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
    for (char c : whole)
        if (!isDigit(c)) return std::nullopt;
    // Digits are checked before surplus zeros are dropped: "1.500" is then read as "1.50", while
    // "1.505" is refused.
    for (char c : fraction)
        if (!isDigit(c)) return std::nullopt;
    while (fraction.size() > 2 && fraction.back() == '0') fraction.remove_suffix(1);
    if (fraction.size() > 2) return std::nullopt;  // a fraction of a unit cannot be booked

    std::int64_t units = 0;
    for (char c : whole) units = units * 10 + (c - '0');
    units *= kPerCoin;
    // The first decimal counts tens of units: "0.5" adds 50, "0.05" adds 5.
    if (fraction.size() >= 1) units += std::int64_t{fraction[0] - '0'} * 10;
    if (fraction.size() == 2) units += fraction[1] - '0';
    return negative ? -units : units;
}

std::optional<std::int64_t> MinorUnits::parseWhole(std::string_view text) {
    // Refuses any dot, even in "5.00", which parse() would accept.
    if (text.find('.') != std::string_view::npos) return std::nullopt;
    return parse(text);
}

std::string MinorUnits::format(std::int64_t units) {
    const bool negative = units < 0;
    // Negating as unsigned also works for the lowest int64, whose magnitude does not fit the
    // signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / kPerCoin);
    const auto cents = magnitude % kPerCoin;
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        // A trailing zero is left out: 50 is written ".5", but 5 is ".05".
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

}  // namespace platform

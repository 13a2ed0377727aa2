/*
 * Reads amounts through MinorUnits, refusing negatives as well, and writes them plain or with the
 * whole digits grouped.
 */
#include "platform/money/Money.hpp"

#include <algorithm>
#include <ostream>

namespace platform {

std::optional<Money> Money::parse(std::string_view text) {
    const auto units = MinorUnits::parse(text);
    if (!units || *units < 0) return std::nullopt;
    return fromUnits(*units);
}

std::ostream& operator<<(std::ostream& out, Money amount) { return out << amount.text(); }

std::string Money::groupedText() const {
    const std::string plain = text();
    const std::size_t sign = plain.front() == '-' ? 1 : 0;
    const std::size_t wholeEnd = std::min(plain.find('.'), plain.size());
    const std::size_t digits = wholeEnd - sign;
    std::string out = plain.substr(0, sign);
    for (std::size_t i = 0; i < digits; ++i) {
        // Tests the digits still to come, so the first group may be short: "1234.5" has four whole
        // digits, and the space falls at i = 1, giving "1 234.5".
        if (i > 0 && (digits - i) % 3 == 0) out.push_back(' ');
        out.push_back(plain[sign + i]);
    }
    return out + plain.substr(wholeEnd);
}

}  // namespace platform

#pragma once
// A coin amount on the game's side: whole hundredths in an integer, like the server's ledger,
// never a binary float, so sums of fees are exact and comparisons are integer comparisons.
// Text comes in and goes out only through MinorUnits (exact decimal reading, shortest text).
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/money/MinorUnits.hpp"

namespace platform {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money coins(std::int64_t whole) { return Money(whole * MinorUnits::kPerCoin); }

    // Exact decimal text ("10.10" is 1010 units); nothing for anything MinorUnits refuses
    // (exponents, a fraction of a unit, more than twelve whole digits) and for a negative
    // amount, which no answer, property or saved figure may carry.
    static std::optional<Money> parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    constexpr bool isWhole() const { return units_ % MinorUnits::kPerCoin == 0; }
    // Whole coins, for amounts the ledger books only whole (a private table's fee).
    constexpr std::int64_t wholeCoins() const { return units_ / MinorUnits::kPerCoin; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    // The one way an amount is written: "12.5", "10", "0.05" (log lines, labels, requests).
    std::string text() const { return MinorUnits::format(units_); }
    // The shop's price form: whole coins grouped by threes with spaces ("250 000", "1 234.5").
    std::string groupedText() const;

    constexpr auto operator<=>(const Money&) const = default;
    constexpr Money operator-() const { return Money(-units_); }
    constexpr Money& operator+=(Money other) {
        units_ += other.units_;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        units_ -= other.units_;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, std::int64_t times) { return Money(a.units_ * times); }

    friend std::ostream& operator<<(std::ostream& out, Money amount);  // as text()

private:
    constexpr explicit Money(std::int64_t units) : units_(units) {}
    std::int64_t units_ = 0;
};

}  // namespace platform

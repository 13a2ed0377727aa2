#pragma once
// Coin amounts in hundredths (1 coin = 100 units), as the server stores them and the game
// shows them. Text is read digit by digit, never through a binary float, so "12.5" is
// exactly 1250.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class MinorUnits {
public:
    static constexpr std::int64_t kPerCoin = 100;

    // Plain decimal text with an optional minus sign and at most two significant decimals
    // ("10", "12.5", "0.05", "3.50"); anything else (exponents, spaces, "1,5") is refused.
    static std::optional<std::int64_t> parse(std::string_view text);
    // Whole coins only ("25"), for the private-table fee.
    static std::optional<std::int64_t> parseWhole(std::string_view text);
    // The shortest decimal text: 1250 -> "12.5", 1000 -> "10", 5 -> "0.05".
    static std::string format(std::int64_t units);
};

}  // namespace platform

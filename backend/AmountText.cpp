/*
 * Strict readers for numbers in backend text: the whole text must be a number, or nothing is
 * returned.
 */
#include "backend/AmountText.hpp"

#include <charconv>

#include "platform/Log.hpp"

namespace backend {

std::optional<platform::Money> AmountText::read(std::string_view text, std::string_view what) {
    const auto amount = platform::Money::parse(text);
    if (!amount)
        platform::Log::warn(platform::cat("backend: refused the ", what, " \"", text.substr(0, 40),
                                          "\": not an amount of coins (a plain decimal, at most two places)"));
    return amount;
}

// from_chars takes "-5" but no leading space or "+". "12a" stops before the end and is refused, as
// are empty text and values beyond int.
std::optional<int> AmountText::parseWhole(std::string_view text) {
    int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace backend

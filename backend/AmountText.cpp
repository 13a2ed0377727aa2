#include "backend/AmountText.hpp"

#include <charconv>

namespace backend {

namespace {

template <class T>
std::optional<T> parseAll(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> AmountText::parse(std::string_view text) { return parseAll<float>(text); }

std::optional<int> AmountText::parseWhole(std::string_view text) { return parseAll<int>(text); }

}  // namespace backend

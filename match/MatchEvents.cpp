/*
 * Writes integers as message text and reads them back, giving up the whole text when one field is
 * bad.
 */
#include "match/MatchEvents.hpp"

#include <charconv>

namespace match {

std::string joinFields(std::initializer_list<int> fields) {
    std::string out;
    for (int f : fields) {
        if (!out.empty()) out.push_back(';');
        out += std::to_string(f);
    }
    return out;
}

std::optional<std::vector<int>> parseIntFields(std::string_view text, std::size_t count) {
    std::vector<int> out;
    while (true) {
        const auto semi = text.find(';');
        const std::string_view piece = text.substr(0, semi);
        int value = 0;
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        // from_chars stops at the first character it cannot use, so ptr must reach the end:
        // "3;0x;5" fails at "0x", and "3;" fails on its empty last piece.
        if (piece.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
        out.push_back(value);
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

}  // namespace match

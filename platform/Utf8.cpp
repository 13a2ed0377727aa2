/*
 * Steps through UTF-8 by byte offset. next(), and through it the counting and offset functions,
 * relies on sequenceLength() and passes a malformed byte as a step of one, so the loops always
 * advance.
 */
#include "platform/Utf8.hpp"

namespace platform::utf8 {

std::size_t sequenceLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Refuses a byte that cannot lead a sequence, and one cut off by the end of the text, before
    // the loop below reads its continuation bytes.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    return n;
}

std::size_t next(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    const std::size_t n = sequenceLength(s, i);
    return i + (n == 0 ? 1 : n);
}

std::size_t previous(std::string_view s, std::size_t i) {
    if (i == 0 || s.empty()) return 0;
    if (i > s.size()) i = s.size();
    // Backs over continuation bytes to the lead: in the two bytes C3 A9, from offset 2 it passes
    // A9 at 1 and stops at 0.
    std::size_t p = i - 1;
    while (p > 0 && (static_cast<unsigned char>(s[p]) >> 6) == 0x2) --p;
    return p;
}

std::size_t codePoints(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i = next(s, i)) ++count;
    return count;
}

std::size_t offsetOf(std::string_view s, std::size_t codePoint) {
    std::size_t i = 0;
    for (; i < s.size() && codePoint > 0; --codePoint) i = next(s, i);
    return i;
}

std::string singleLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequenceLength(s, i);
        // Drops a single byte and tries again at the next, so valid text after a bad byte is kept.
        if (n == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            if (c == '\t' || c == '\n' || c == '\r') out.push_back(' ');
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace platform::utf8

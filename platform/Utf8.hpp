#pragma once
// UTF-8 steps for editing text a code point at a time. Offsets are byte offsets that
// always fall on the start of a code point.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

// Length of the sequence starting at `s[i]`, or 0 when it is malformed.
std::size_t sequenceLength(std::string_view s, std::size_t i);
// The offset of the code point after (before) the one at `i`; `s.size()` (0) at the ends.
std::size_t next(std::string_view s, std::size_t i);
std::size_t previous(std::string_view s, std::size_t i);
std::size_t codePoints(std::string_view s);
// Byte offset of the n-th code point, `s.size()` past the end.
std::size_t offsetOf(std::string_view s, std::size_t codePoint);
// What may go into a single-line field: well-formed sequences except control characters
// (tabs and line breaks become spaces); malformed bytes are dropped.
std::string singleLine(std::string_view s);

}  // namespace platform::utf8

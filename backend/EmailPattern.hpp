#pragma once
// The e-mail address pattern the account forms accept: a local part of dotted words, one
// letter, or two or more word characters; "@"; then a dotted IPv4 address or dotted domain
// labels ending in a top-level domain of 2 to 4 letters.
#include <cstddef>
#include <string_view>

namespace backend {

class EmailPattern {
public:
    static constexpr std::string_view kPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";
    // The regex engine recurses once per character: longer text is refused before matching.
    static constexpr std::size_t kMaxLength = 254;

    static bool matches(std::string_view text);
};

}  // namespace backend

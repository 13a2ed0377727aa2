/*
 * Tests a whole text against the address pattern, after a length check; the regex is compiled once
 * and kept.
 */
#include "backend/EmailPattern.hpp"

#include <regex>

namespace backend {

bool EmailPattern::matches(std::string_view text) {
    if (text.size() > kMaxLength) return false;
    static const std::regex pattern(kPattern.begin(), kPattern.end(), std::regex::ECMAScript);
    return std::regex_match(text.begin(), text.end(), pattern);
}

}  // namespace backend

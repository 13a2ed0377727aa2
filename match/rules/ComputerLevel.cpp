/*
 * Ties each computer level to its name and search limits, and reads a level back by comparing text
 * with those same names, so a renamed level still parses.
 */
#include "match/rules/ComputerLevel.hpp"

#include <algorithm>
#include <cctype>

namespace match::rules {

const char* levelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return "Easy";
        case ComputerLevel::Normal: return "Normal";
        case ComputerLevel::Hard: return "Hard";
        case ComputerLevel::Expert: return "Expert";
    }
    return "Normal";
}

std::optional<ComputerLevel> parseLevel(std::string_view text) {
    for (const ComputerLevel level : kComputerLevels) {
        const std::string_view name = levelName(level);
        // The four-iterator form compares lengths too, so "hARD" matches but "har" and an empty
        // text do not. The cast is needed because tolower is undefined for negative chars.
        if (std::equal(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return level;
    }
    return std::nullopt;
}

SearchLimits searchLimitsOf(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Hard: return {1, 4000};
        case ComputerLevel::Expert: return {3, 40000};
        case ComputerLevel::Easy:
        case ComputerLevel::Normal: break;
    }
    return {0, 0};
}

}  // namespace match::rules

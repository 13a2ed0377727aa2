#pragma once
// How well a computer seat plays. Easy is the move score with a share of random legal moves,
// Normal the move score alone, Hard and Expert look ahead over the dice (MoveSearch). Every
// level only reads the board and the roll in hand, never the dice to come, and draws from the
// caller's generator only where it chooses at random, so one seed gives one choice.
#include <cstdint>
#include <optional>
#include <string_view>

#include "match/rules/MoveSearch.hpp"
#include "match/rules/Rules.hpp"

namespace match::rules {

enum class ComputerLevel : std::uint8_t { Easy, Normal, Hard, Expert };

inline constexpr ComputerLevel kComputerLevels[] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard,
                                                    ComputerLevel::Expert};
// In one move in this many, Easy takes a legal move at random.
inline constexpr int kEasyRandomOneIn = 3;

// "Easy", "Normal", "Hard", "Expert".
const char* levelName(ComputerLevel level);
// A level's name in any case; nothing for anything else.
std::optional<ComputerLevel> parseLevel(std::string_view text);
// How far each searching level looks ahead; Easy and Normal do not search.
SearchLimits searchLimitsOf(ComputerLevel level);

// The pawn a computer seat of this level moves by `roll` among the movable ones (-1 when none):
// a forced move as always, else the level's own choice.
template <class Random>
int levelPawn(ComputerLevel level, const Board& board, int seat, int roll, const PawnList& movable, Random& random) {
    if (movable.empty()) return -1;
    if (const int forced = forcedPawn(board, seat, movable); forced >= 0) return forced;
    switch (level) {
        case ComputerLevel::Easy:
            if (random.range(0, kEasyRandomOneIn) == 0) return movable.pawn(random.range(0, movable.count));
            return computerPawn(board, seat, roll, movable);
        case ComputerLevel::Normal: return computerPawn(board, seat, roll, movable);
        case ComputerLevel::Hard:
        case ComputerLevel::Expert: return MoveSearch(searchLimitsOf(level)).choose(board, seat, roll, movable);
    }
    return computerPawn(board, seat, roll, movable);
}

}  // namespace match::rules

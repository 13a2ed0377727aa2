#pragma once
// The searching computer levels' choice: expectiminimax over the dice. After each candidate
// move the search averages over the six values of the next roll (the same seat's extra roll,
// or the next seat's), lets the seat that rolled choose what is best for itself, and so on for
// a fixed number of rolls; then it values the board (PositionValue). A seat's worth is its own
// value less the mean of its opponents', so two seats play a zero-sum game and four seats each
// play for themselves. The dice to come are never read: every value counts once in six.
// A node budget bounds the work: each deeper look is tried only while the one before fit, and a
// look that would go over it is given up whole, so the choice depends on the board alone.
#include <optional>

#include "match/rules/PositionValue.hpp"
#include "match/rules/Rules.hpp"

namespace match::rules {

struct SearchLimits {
    int rolls = 1;            // rolls looked ahead beyond the one in hand
    long nodeBudget = 20000;  // positions valued in one choice at most
};

class MoveSearch {
public:
    // The weights of the board's rule set and size unless given.
    explicit MoveSearch(const SearchLimits& limits, std::optional<ValueWeights> weights = std::nullopt);

    // The best of the movable pawns of `seat`, whose roll `roll` the board has just resolved;
    // the first in pawn order of equally good ones; -1 when none may move.
    int choose(const Board& board, int seat, int roll, const PawnList& movable);

private:
    struct Best {
        int pawn = -1;
        SeatValues values{};
    };
    // The best move for the current seat by `roll`, each followed by `rolls` more rolls.
    Best decide(const Board& board, int roll, const PawnList& movable, int rolls);
    // The position after a move, `rolls` rolls on.
    SeatValues afterMove(Board& board, const Outcome& outcome, int rolls);
    // The current seat is about to roll.
    SeatValues chance(const Board& board, int rolls);
    SeatValues leaf(const Board& board);
    // The seat's worth of the values: its own less its opponents' mean (scaled by their count).
    static long worth(const Board& board, int seat, const SeatValues& values);

    SearchLimits limits_;
    std::optional<ValueWeights> given_;
    ValueWeights weights_;
    long nodes_ = 0;
    bool overBudget_ = false;
    int root_ = 0;
};

}  // namespace match::rules

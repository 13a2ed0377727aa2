#pragma once
// What a board is worth to each seat, for the searching computer levels: the squares its
// pawns have walked, a pawn out of the yard and one home, the capture that opens the last
// squares (Master, Quick), less what its pawns on open squares stand to lose to the opponents
// behind them before its next roll. In Quick the leading pawn's race counts most.
// Integers only, so a value is the same on every machine.
#include <array>

#include "match/rules/Board.hpp"

namespace match::rules {

// In hundredths of a square walked; measured by tournament against the move score.
struct ValueWeights {
    int square = 100;
    int outOfYard = 2000;        // a pawn on the board, beyond the squares it walked
    int home = 700;              // a pawn home, beyond the squares it walked
    int captured = 1200;         // Master and Quick: the seat may go home now
    int finished = 100000;       // a finished seat, divided by its place
    int riskPercent = 100;       // how much of a pawn's chance of being taken is counted
    int riskToMovePercent = 25;  // of that, for the seat about to roll: it may yet move the pawn away
    int star = 250;              // a pawn on a protected square, beyond being safe there
    int othersPercent = 100;     // Quick: what the pawns behind the leader count

    // The weights for a rule set and size: a Quick race is the leading pawn's, and its
    // computers do better taking chances.
    static ValueWeights of(Mode mode, int seats);
};

using SeatValues = std::array<int, Board::kMaxSeats>;

// Each seat's value; a seat that left is worth 0.
SeatValues positionValues(const Board& board, const ValueWeights& weights);

}  // namespace match::rules

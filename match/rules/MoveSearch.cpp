/*
 * Picks a pawn by trying each candidate on a copy of the board and passing the copy down a
 * recursion: decide() plays a move, afterMove() settles who rolls next, chance() averages the
 * rolls and calls decide() again, and leaf() puts values on the position. choose() repeats this
 * with one more roll each time. The node count, the budget flag, the root seat and the weights are
 * members set anew for a search, so one object serves one search at a time.
 */
#include "match/rules/MoveSearch.hpp"

#include <limits>

namespace match::rules {

namespace {

constexpr int kFaces = 6;

// Both pawns of a joint move it alike: only the first of the two listed is tried.
bool sameAsEarlier(const Board& board, int seat, const PawnList& movable, int i) {
    const Pawn& pawn = board.pawn(seat, movable.pawn(i));
    if (!pawn.inJoint()) return false;
    for (int k = 0; k < i; ++k)
        if (movable.pawn(k) == pawn.partner) return true;
    return false;
}

}  // namespace

MoveSearch::MoveSearch(const SearchLimits& limits, std::optional<ValueWeights> weights)
    : limits_(limits), given_(weights) {}

int MoveSearch::choose(const Board& board, int seat, int roll, const PawnList& movable) {
    nodes_ = 0;
    overBudget_ = false;
    if (movable.empty()) return -1;
    if (const int forced = forcedPawn(board, seat, movable); forced >= 0) return forced;
    Board start = board;
    // decide() takes the seat to move from the board, not from an argument.
    start.currentSeat = seat;
    root_ = seat;
    weights_ = given_ ? *given_ : ValueWeights::of(board.mode, board.seats);
    // Looking no roll ahead values one position per candidate, so an answer is ready before the
    // deeper looks start. The budget must cover at least that many positions.
    int chosen = decide(start, roll, movable, 0).pawn;
    for (int rolls = 1; rolls <= limits_.rolls && !overBudget_; ++rolls) {
        const Best best = decide(start, roll, movable, rolls);
        // A look cut short may not have tried every pawn, so its pawn is dropped. nodes_ is not
        // reset between looks: the budget covers them all together.
        if (overBudget_) break;
        chosen = best.pawn;
    }
    return chosen;
}

MoveSearch::Best MoveSearch::decide(const Board& board, int roll, const PawnList& movable, int rolls) {
    const int seat = board.currentSeat;
    // The other seats are taken to play what looks best at once; only the searching seat's own
    // moves are looked at further.
    if (seat != root_ && rolls > 0 && movable.count > 1) {
        // With three different pawns to choose from, three leaves settle the pick and only that
        // move is followed deeper, instead of three whole branches.
        const int pawn = decide(board, roll, movable, 0).pawn;
        if (overBudget_) return {};
        Board next = board;
        const Outcome outcome = apply(next, {seat, pawn, roll});
        return {pawn, afterMove(next, outcome, rolls)};
    }
    Best best;
    long bestWorth = std::numeric_limits<long>::min();
    for (int i = 0; i < movable.count; ++i) {
        if (sameAsEarlier(board, seat, movable, i)) continue;
        Board next = board;
        const Outcome outcome = apply(next, {seat, movable.pawn(i), roll});
        const SeatValues values = afterMove(next, outcome, rolls);
        if (overBudget_) return best;
        const long w = worth(board, seat, values);
        if (w > bestWorth) {
            bestWorth = w;
            best = {movable.pawn(i), values};
        }
    }
    return best;
}

SeatValues MoveSearch::afterMove(Board& board, const Outcome& outcome, int rolls) {
    if (outcome.matchOver || outcome.deadlocked) return leaf(board);
    // With an extra roll the seat and its six count stay as they are, so chance() can still meet a
    // third six.
    if (!outcome.extraRoll) {
        const int next = board.turns.next(outcome.move.seat);
        if (next < 0) return leaf(board);
        beginTurn(board, next);
    }
    return chance(board, rolls);
}

SeatValues MoveSearch::chance(const Board& board, int rolls) {
    if (rolls == 0) return leaf(board);
    std::array<long, Board::kMaxSeats> sum{};
    // One copy for all six values: a roll changes only the six count, a pass only the turn.
    Board rolled = board;
    for (int value = 1; value <= kFaces; ++value) {
        rolled.currentSeat = board.currentSeat;
        rolled.sixes = board.sixes;
        const RollOutcome roll = resolveRoll(rolled, value);
        SeatValues values;
        if (!roll.movable.empty()) {
            values = decide(rolled, value, roll.movable, rolls - 1).values;
        } else if (const int next = rolled.turns.next(rolled.currentSeat); next >= 0) {
            beginTurn(rolled, next);
            // A pass uses up a roll as a move does, which ends the recursion even when nobody can
            // move.
            values = chance(rolled, rolls - 1);
        } else {
            values = leaf(rolled);
        }
        if (overBudget_) return {};
        for (int s = 0; s < Board::kMaxSeats; ++s) sum[s] += values[s];
    }
    SeatValues mean{};
    for (int s = 0; s < Board::kMaxSeats; ++s) mean[s] = static_cast<int>(sum[s] / kFaces);
    return mean;
}

SeatValues MoveSearch::leaf(const Board& board) {
    // The position that crosses the budget is still valued, but callers test the flag and discard
    // the result.
    if (++nodes_ > limits_.nodeBudget) overBudget_ = true;
    return positionValues(board, weights_);
}

long MoveSearch::worth(const Board& board, int seat, const SeatValues& values) {
    long others = 0;
    int count = 0;
    for (int s = 0; s < board.seats; ++s) {
        if (s == seat || board.turns.left(s)) continue;
        others += values[s];
        ++count;
    }
    // Own 3000 against 1000, 2000 and 1500 gives 3000 * 3 - 4500 = 4500, three times the lead over
    // their mean. Scaling up avoids a division and its rounding, and keeps the order of the
    // candidates.
    return static_cast<long>(values[seat]) * (count > 0 ? count : 1) - others;
}

}  // namespace match::rules

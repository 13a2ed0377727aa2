#pragma once
// The rules of a match as pure functions over a Board: which pawns a roll may move, what a
// move does (captures, joints formed and dissolved, arrival home, extra roll, a finished
// seat), how a roll counts sixes, the computer's move score and its forced moves.
// No allocation: every answer is a small value.
#include <array>
#include <cstdint>

#include "match/rules/Board.hpp"

namespace match::rules {

struct Move {
    int seat = 0;
    int pawn = 0;
    int roll = 0;
};

// Pawns of one seat, in pawn order.
struct PawnList {
    std::array<std::int8_t, Board::kPawns> pawns{};
    int count = 0;

    bool empty() const { return count == 0; }
    bool contains(int pawn) const;
    void add(int pawn) { pawns[count++] = static_cast<std::int8_t>(pawn); }
    // The i-th pawn listed; the entries are small numbers, not characters.
    int pawn(int i) const { return pawns[i]; }  // NOLINT(bugprone-signed-char-misuse)
};

// What one move did, in the order it happened.
struct Outcome {
    enum class Kind : std::uint8_t { Captured, JointFormed, JointDissolved, ReachedHome };
    struct Event {
        Kind kind;
        std::int8_t seat;
        std::int8_t pawn;
        std::int8_t other;  // the other pawn of a joint, -1 otherwise
    };
    static constexpr int kMaxEvents = 16;

    Move move;
    int partner = -1;  // the joint's other pawn, which walked with it
    int from = -1;     // path indexes; -1 is the yard
    int to = -1;
    std::array<Event, kMaxEvents> events{};
    int eventCount = 0;
    int captures = 0;
    bool extraRoll = false;     // the seat rolls again (after any captured pawn is back in its yard)
    bool seatFinished = false;  // the move ended the seat's race
    int place = 0;              // the place it finished in
    bool matchOver = false;     // one seat or none still plays
    bool deadlocked = false;    // the turn passes and no seat still playing can ever move again

    const Event* begin() const { return events.data(); }
    const Event* end() const { return events.data() + eventCount; }
};

// What a roll does before any pawn moves.
struct RollOutcome {
    bool thirdSix = false;    // the turn passes, nothing moves
    PawnList movable;         // empty: the turn passes
    bool deadlocked = false;  // nothing movable, and no seat still playing can ever move again
};

// Whether this pawn of that seat may move by `roll` now.
bool mayMove(const Board& board, int seat, int pawn, int roll);
PawnList legalMoves(const Board& board, int seat, int roll);
// Makes the move, which must be legal (see mayMove).
Outcome apply(Board& board, const Move& move);

// The turn of `seat` begins: it is current and has rolled no six.
void beginTurn(Board& board, int seat);
// Counts the roll of the current seat towards its sixes and finds the pawns it may move.
RollOutcome resolveRoll(Board& board, int value);
// No seat still playing could move any pawn by any roll.
bool deadlocked(const Board& board);
// Some pawn of the seat could move by some roll on this board.
bool canEverMove(const Board& board, int seat);
// Takes a pawn off the board to its yard, out of any joint (a seat that leaves).
void sendToYard(Board& board, int seat, int pawn);

// The computer's score of a move (higher is better), whether or not it is legal.
int moveScore(const Board& board, const Move& move);
// The pawn that moves without a choice (the only movable one, or the follower of a movable
// joint), or -1 when the player must choose.
int forcedPawn(const Board& board, int seat, const PawnList& movable);
// The computer's pawn among the movable ones: forced, else the best score, the first on a tie.
int computerPawn(const Board& board, int seat, int roll, const PawnList& movable);
// The seat's pawns out of the yard and not yet home.
int pawnsOnTheTrack(const Board& board, int seat);

// The pawn of a seat whose clock ran out: a forced move; else, with three pawns or more on
// the track or a six, one of the movable pawns at random; else none (-1), and the turn passes.
template <class Random>
int automaticPawn(const Board& board, int seat, int roll, const PawnList& movable, Random& random) {
    if (movable.empty()) return -1;
    if (const int forced = forcedPawn(board, seat, movable); forced >= 0) return forced;
    if (pawnsOnTheTrack(board, seat) < 3 && roll != 6) return -1;
    return movable.pawn(random.range(0, movable.count));
}

}  // namespace match::rules

/*
 * Carries out the movement rules on a board its caller owns. For a turn, beginTurn() sets the
 * seat, resolveRoll() counts sixes and lists the pawns mayMove() allows, and apply() plays one of
 * them and reports captures, joints and an extra roll. apply() does not test legality itself, so
 * the move must come from that list or pass mayMove() first. A pawn's position and the square
 * listing it are changed together throughout. The last functions choose a pawn for a computer seat
 * without changing the board.
 */
#include "match/rules/Rules.hpp"

#include <algorithm>

namespace match::rules {

namespace {

constexpr int kHome = BoardGeometry::kHomeIndex;
constexpr int kSix = 6;
constexpr int kLookBehind = 6;

Pawn& pawnAt(Board& board, int id) { return board.pawns[Board::seatOf(id)][Board::pawnOf(id)]; }

void record(Outcome& o, Outcome::Kind kind, int seat, int pawn, int other) {
    // Events past the limit are dropped; the board and the capture count do not depend on them.
    if (o.eventCount < Outcome::kMaxEvents)
        o.events[o.eventCount++] = {kind, static_cast<std::int8_t>(seat), static_cast<std::int8_t>(pawn),
                                    static_cast<std::int8_t>(other)};
}

void link(Board& board, int seat, int main, int other) { board.join(seat, main, other); }

void dissolve(Board& board, Outcome& o, int seat, int p) {
    Pawn& pawn = board.pawns[seat][p];
    // Both halves are cleared, or the other pawn would still point at a partner that no longer
    // moves with it. A lone pawn passes through without an event.
    if (pawn.inJoint()) {
        Pawn& other = board.pawns[seat][pawn.partner];
        record(o, Outcome::Kind::JointDissolved, seat, p, pawn.partner);
        other.partner = -1;
        other.main = false;
    }
    pawn.partner = -1;
    pawn.main = false;
}

// Sends every capturable pawn of other seats on the square to its yard, the latest arrival
// first; each capture changes the counts for the next.
int captureOn(Board& board, Outcome& o, int square, int seat, int moverA, int moverB) {
    Square& sq = board.squares[square];
    int captured = 0;
    for (int i = sq.count() - 1; i >= 0; --i) {
        if (i >= sq.count()) continue;
        const int id = sq.at(i);
        if (id == moverA || id == moverB || Board::seatOf(id) == seat) continue;
        const int victimSeat = Board::seatOf(id);
        int sameSeat = 0;
        for (int k = 0; k < sq.count(); ++k) sameSeat += Board::seatOf(sq.at(k)) == victimSeat ? 1 : 0;
        // Without joints, two pawns of one seat shield each other, while single pawns of two
        // different seats are both taken. With joints allowed, both halves of a joint are taken
        // and count as two captures.
        if (sameSeat != 1 && !board.jointsAllowed()) continue;
        // mayMove() reads this to open the last squares of the path to the capturing seat.
        board.hasCaptured[seat] = true;
        record(o, Outcome::Kind::Captured, victimSeat, Board::pawnOf(id), -1);
        dissolve(board, o, victimSeat, Board::pawnOf(id));
        sq.remove(id);
        pawnAt(board, id).position = -1;
        ++captured;
    }
    return captured;
}

// Counts one pawn home; answers whether that ended the seat's race.
bool arriveHome(const Board& board, Outcome& o, int seat, int p, int& home) {
    if (board.pawns[seat][p].position != kHome) return false;
    record(o, Outcome::Kind::ReachedHome, seat, p, -1);
    // home starts from the count before the move: with 4 needed and 3 home, this pawn makes it 4
    // and ends the race.
    return ++home == board.pawnsToFinish();
}

void arriveAlone(Board& board, Outcome& o, int seat, int p, int& home, bool& finished, bool& homeEarned) {
    const int id = Board::pawnId(seat, p);
    const int square = board.squareIndex(seat, board.pawns[seat][p].position);
    Square& sq = board.squares[square];
    sq.add(id);
    // On a protected square pawns only gather: nothing is captured and no joint forms.
    if (!board.isProtected(square) && sq.count() >= 2) {
        // Captures come first, so the search for a partner below runs over the pawns that remain.
        o.captures += captureOn(board, o, square, seat, id, -1);
        if (board.jointsAllowed() && !board.pawns[seat][p].inJoint())
            for (int i = sq.count() - 1; i >= 0; --i) {
                const int other = sq.at(i);
                if (other == id || Board::seatOf(other) != seat || pawnAt(board, other).inJoint()) continue;
                link(board, seat, p, Board::pawnOf(other));
                record(o, Outcome::Kind::JointFormed, seat, p, Board::pawnOf(other));
                break;
            }
    }
    if (arriveHome(board, o, seat, p, home)) {
        finished = true;
    } else if (board.pawns[seat][p].position == kHome) {
        homeEarned = true;
    }
}

void arriveAsJoint(Board& board, Outcome& o, int seat, int p, int partner, bool moverWasMain, int& home, bool& finished,
                   bool& homeEarned) {
    const int square = board.squareIndex(seat, board.pawns[seat][p].position);
    Square& sq = board.squares[square];
    sq.add(Board::pawnId(seat, partner));
    sq.add(Board::pawnId(seat, p));
    if (moverWasMain) {
        link(board, seat, p, partner);
    } else {
        link(board, seat, partner, p);
    }
    if (board.isProtected(square)) {
        // A joint does not outlast its arrival on a protected square; its pawns walk on singly
        // from there.
        dissolve(board, o, seat, p);
    } else {
        o.captures += captureOn(board, o, square, seat, Board::pawnId(seat, p), Board::pawnId(seat, partner));
    }
    // The pawns are counted one by one: with 4 needed and 2 home, the first earns an extra roll
    // and the second finishes the seat, which then overrides that roll in apply().
    for (int q : {partner, p}) {
        if (arriveHome(board, o, seat, q, home)) {
            finished = true;
        } else if (board.pawns[seat][q].position == kHome) {
            homeEarned = true;
        }
    }
}

bool opponentOn(const Board& board, int seat, int pathIndex) {
    const int square = board.squareIndex(seat, pathIndex);
    if (square < 0) return false;
    const Square& sq = board.squares[square];
    for (int i = 0; i < sq.count(); ++i)
        if (Board::seatOf(sq.at(i)) != seat) return true;
    return false;
}

bool opponentBehind(const Board& board, int seat, int pathIndex) {
    // Looks back along this seat's own path and stops at its start: for index 3 it reads 2, 1 and
    // 0.
    for (int i = pathIndex - 1; i >= pathIndex - kLookBehind; --i)
        if (i >= 0 && opponentOn(board, seat, i)) return true;
    return false;
}

}  // namespace

bool PawnList::contains(int pawn) const {
    return std::find(pawns.begin(), pawns.begin() + count, pawn) != pawns.begin() + count;
}

bool mayMove(const Board& board, int seat, int p, int roll) {
    if (!board.isPawn(seat, p) || roll < 1 || roll > kSix) return false;
    const Pawn& pawn = board.pawns[seat][p];
    if (pawn.inYard()) return roll == kSix;
    int steps = roll;
    if (pawn.inJoint()) {
        // A joint walks half the roll, so a 4 takes it two squares and a 3 cannot be played.
        if (steps % 2 != 0) return false;
        steps /= 2;
    }
    const int destination = pawn.position + steps;
    // The destination is looked at before the path, because the scan below would refuse a joint
    // standing there even to another joint.
    if (destination <= kHome) {
        const Square& there = board.squares[board.squareIndex(seat, destination)];
        // Onto a joint only another seat's joint may go, and it may at once.
        if (there.count() == 2 && board.pawnById(there.first()).inJoint())
            return pawn.inJoint() && Board::seatOf(there.first()) != seat;
    }
    // A joint of any seat, the mover's own included, blocks the way: from 10 with a 4, squares 11
    // to 14 are tested. The clamp keeps the index on the path when the roll overshoots.
    for (int i = pawn.position + 1; i <= std::min(destination, kHome); ++i)
        if (board.holdsJoint(board.squareIndex(seat, i))) return false;
    // Home needs the exact count: a lone pawn two squares short needs a 2, a joint there needs a
    // 4.
    if (pawn.position == kHome || destination > kHome) return false;
    // Until the seat has captured, kHome - kLockedTail is the furthest index its pawns may reach.
    if (board.captureOpensHome() && destination > kHome - BoardGeometry::kLockedTail && !board.hasCaptured[seat])
        return false;
    return true;
}

PawnList legalMoves(const Board& board, int seat, int roll) {
    PawnList list;
    // Lists pawns in rising order, which decides ties in the choosers. Both halves of a joint
    // appear, since they stand on one square and pass the same tests.
    for (int p = 0; p < Board::kPawns; ++p)
        if (mayMove(board, seat, p, roll)) list.add(p);
    return list;
}

Outcome apply(Board& board, const Move& move) {
    Outcome o;
    o.move = move;
    const int seat = move.seat, p = move.pawn;
    Pawn& pawn = board.pawns[seat][p];
    o.from = pawn.position;
    // Must be counted before any pawn moves, as arriveHome() adds the arrivals to it.
    int home = board.pawnsHome(seat);
    bool finished = false, homeEarned = false;
    // The six is spent on coming out: the pawn stands on index 0, not 6.
    if (pawn.inYard()) {
        pawn.position = 0;
        o.to = 0;
        arriveAlone(board, o, seat, p, home, finished, homeEarned);
    } else if (pawn.inJoint()) {
        // Kept in a local because arriving may dissolve the joint and clear pawn.partner.
        const int partner = pawn.partner;
        const int steps = move.roll / 2;
        // The square is found from the position, so both pawns are taken off it before they walk.
        Square& left = board.squares[board.squareIndex(seat, pawn.position)];
        left.remove(Board::pawnId(seat, partner));
        left.remove(Board::pawnId(seat, p));
        o.partner = partner;
        for (int q : {partner, p}) {
            Pawn& walker = board.pawns[seat][q];
            walker.position = static_cast<std::int8_t>(std::min(walker.position + steps, kHome));
        }
        o.to = pawn.position;
        arriveAsJoint(board, o, seat, p, partner, pawn.main, home, finished, homeEarned);
    } else {
        Square& left = board.squares[board.squareIndex(seat, pawn.position)];
        left.remove(Board::pawnId(seat, p));
        if (left.count() == 1) pawnAt(board, left.first()).partner = -1;
        pawn.position = static_cast<std::int8_t>(std::min(pawn.position + move.roll, kHome));
        o.to = pawn.position;
        arriveAlone(board, o, seat, p, home, finished, homeEarned);
    }
    if (finished) {
        o.seatFinished = true;
        // Recorded before playing() is asked below, so that the count no longer includes this
        // seat.
        o.place = board.turns.finish(seat);
    } else {
        // A six that also captures still earns one extra roll, as this is a flag and not a count.
        // A seat that has just finished gets none.
        o.extraRoll = move.roll == kSix || o.captures > 0 || homeEarned;
    }
    o.matchOver = board.turns.playing() <= 1;
    // When an extra roll is due, resolveRoll() makes this test itself if that roll moves nothing.
    if (!o.extraRoll && !o.matchOver) o.deadlocked = deadlocked(board);
    return o;
}

void beginTurn(Board& board, int seat) {
    board.currentSeat = seat;
    // Every hand-over has to come through here, or the next seat would inherit the last one's
    // sixes.
    board.sixes = 0;
}

RollOutcome resolveRoll(Board& board, int value) {
    RollOutcome r;
    if (value == kSix) {
        // After 6, 6, 6 the third moves nothing: the list stays empty, which callers take as the
        // end of the turn, and the count starts again from 0.
        if (++board.sixes == 3) {
            board.sixes = 0;
            r.thirdSix = true;
            return r;
        }
    } else {
        board.sixes = 0;
    }
    r.movable = legalMoves(board, board.currentSeat, value);
    // Only an empty list needs the test, since one legal move already proves the board is not
    // stuck.
    if (r.movable.empty()) r.deadlocked = deadlocked(board);
    return r;
}

bool deadlocked(const Board& board) {
    // If no seat still playing can move by any value, no roll can change the board again. A pawn
    // in the yard rules this out, as a six always brings it out.
    for (int s = 0; s < board.seats; ++s)
        if (board.turns.plays(s) && canEverMove(board, s)) return false;
    return true;
}

bool canEverMove(const Board& board, int seat) {
    for (int p = 0; p < Board::kPawns; ++p)
        for (int roll = 1; roll <= kSix; ++roll)
            if (mayMove(board, seat, p, roll)) return true;
    return false;
}

void sendToYard(Board& board, int seat, int p) {
    if (!board.isPawn(seat, p)) return;
    Pawn& pawn = board.pawns[seat][p];
    // The partner stays on its square as a lone pawn. Unlike dissolve(), this records no event.
    if (pawn.inJoint()) {
        board.pawns[seat][pawn.partner].partner = -1;
        board.pawns[seat][pawn.partner].main = false;
    }
    pawn.partner = -1;
    pawn.main = false;
    board.place(seat, p, -1);
}

int moveScore(const Board& board, const Move& move) {
    if (!board.isPawn(move.seat, move.pawn)) return 0;
    const int seat = move.seat;
    const int at = board.pawns[seat][move.pawn].position;
    // Coming out ranks below landing on an opponent (900) and above fleeing one (700).
    if (at < 0) return move.roll == kSix ? 800 : 0;
    // A joint is scored with the full roll; past the path's end there is no square to read.
    const int destination = at + move.roll;
    const bool onPath = destination <= kHome;
    if (destination == kHome) return 1000;
    if (onPath && opponentOn(board, seat, destination)) return 900;
    const bool safeHere = board.isProtected(board.squareIndex(seat, at));
    const bool safeThere = onPath && board.isProtected(board.squareIndex(seat, destination));
    const bool chasedThere = onPath && opponentBehind(board, seat, destination);
    if (!safeHere) {
        // Asked before the destination is judged, so a chased pawn scores 700 even if it lands in
        // front of another opponent.
        if (opponentBehind(board, seat, at)) return 700;
        if (safeThere) return 600;
        if (chasedThere) return -100;
        return 500;
    }
    // Giving up a protected square to stand before an opponent scores lowest of all, under the
    // -100 for a pawn that was in the open already.
    if (chasedThere) return -200;
    return 400;
}

int forcedPawn(const Board& board, int seat, const PawnList& movable) {
    if (movable.count == 1) return movable.pawns[0];
    if (movable.count == 2) {
        const int last = movable.pawn(1);
        const Pawn& pawn = board.pawns[seat][last];
        // Two entries that are halves of one joint are one move, answered with the half that is
        // not main. With a third pawn movable there is a real choice, and the answer is -1.
        if (pawn.inJoint() && movable.contains(pawn.partner)) return pawn.main ? pawn.partner : last;
    }
    return -1;
}

int pawnsOnTheTrack(const Board& board, int seat) {
    if (!board.isSeat(seat)) return 0;
    int out = 0;
    for (const Pawn& pawn : board.pawns[seat])
        if (!pawn.inYard() && pawn.position < BoardGeometry::kHomeIndex) ++out;
    return out;
}

int computerPawn(const Board& board, int seat, int roll, const PawnList& movable) {
    if (movable.empty()) return -1;
    if (const int forced = forcedPawn(board, seat, movable); forced >= 0) return forced;
    int best = movable.pawn(0);
    // Starting from the first pawn's own score gives an answer even when every score is negative:
    // of -200 and -100, the second wins. Equal scores keep the earlier pawn.
    int bestScore = moveScore(board, {seat, best, roll});
    for (int i = 1; i < movable.count; ++i) {
        const int score = moveScore(board, {seat, movable.pawns[i], roll});
        if (score > bestScore) {
            best = movable.pawn(i);
            bestScore = score;
        }
    }
    return best;
}

}  // namespace match::rules

/*
 * Sets up a match's starting board, keeps each square's arrival list in step with the pawns' path
 * indexes, and answers questions about protected squares, joints and pawns at home. A pawn's
 * position and the square that lists it record the same fact, so a change to one has to be matched
 * in the other. A joint is recorded on its two pawns, not on the square.
 */
#include "match/rules/Board.hpp"

#include <algorithm>

namespace match::rules {

void Square::add(int id) {
    if (count_ < kCapacity) arrivals_[count_++] = static_cast<std::uint8_t>(id);
}

// Later arrivals shift down one place, so the order survives: 4, 9, 2 without 9 becomes 4, 2. The
// byte behind the new count keeps its old value.
bool Square::remove(int id) {
    for (int i = 0; i < count_; ++i)
        if (arrivals_[i] == id) {
            std::copy(arrivals_.begin() + i + 1, arrivals_.begin() + count_, arrivals_.begin() + i);
            --count_;
            return true;
        }
    return false;
}

bool operator==(const Square& a, const Square& b) {
    // Bytes past the count may be left over from removed pawns, so they must not decide equality.
    return a.count_ == b.count_ && std::equal(a.arrivals_.begin(), a.arrivals_.begin() + a.count_, b.arrivals_.begin());
}

Board Board::create(const MatchSetup& setup) {
    Board board;
    board.mode = setup.mode;
    board.seats = std::clamp(setup.seats, 2, kMaxSeats);
    board.turns = TurnOrder(board.seats);
    // Two seats face each other across the board; four take a corner each.
    const int spacing = BoardGeometry::kCorners / board.seats;
    for (int s = 0; s < board.seats; ++s) {
        // Two seats get a spacing of 2 and corners 0 and 2; three get 4 / 3 = 1 and corners 0, 1
        // and 2.
        board.corner[s] = static_cast<std::int8_t>(s * spacing % BoardGeometry::kCorners);
        const int chosen = setup.colours[s];
        board.colour[s] =
            static_cast<std::int8_t>(chosen >= 0 && chosen < BoardGeometry::kCorners ? chosen : board.corner[s]);
    }
    board.currentSeat = board.isSeat(setup.firstSeat) ? setup.firstSeat : 0;
    return board;
}

bool Board::isProtected(int index) const {
    if (index < BoardGeometry::kTrackSquares) return BoardGeometry::isProtectedTrackSquare(index);
    // Of a corner's own squares only its home is protected.
    return (index - BoardGeometry::kTrackSquares) % kOwnSquares == kOwnSquares - 1;
}

bool Board::holdsJoint(int index) const {
    const Square& sq = squares[index];
    // The count is tested first because on an empty square first() would name a pawn that is not
    // there.
    return sq.count() > 1 && pawnById(sq.first()).inJoint();
}

int Board::pawnsHome(int seat) const {
    if (!isSeat(seat)) return 0;
    return static_cast<int>(std::count_if(pawns[seat].begin(), pawns[seat].end(),
                                          [](const Pawn& p) { return p.position == BoardGeometry::kHomeIndex; }));
}

void Board::place(int seat, int p, int pathIndex) {
    if (!isPawn(seat, p)) return;
    Pawn& pawn = pawns[seat][p];
    // The old square is worked out from the old position, so this has to run before the position
    // changes. A pawn in the yard has no square and gives -1.
    if (const int from = squareIndex(seat, pawn.position); from >= 0) squares[from].remove(pawnId(seat, p));
    pawn.position = static_cast<std::int8_t>(std::clamp(pathIndex, -1, BoardGeometry::kHomeIndex));
    if (const int to = squareIndex(seat, pawn.position); to >= 0) squares[to].add(pawnId(seat, p));
}

void Board::join(int seat, int main, int other) {
    if (!isPawn(seat, main) || !isPawn(seat, other) || main == other) return;
    pawns[seat][main].partner = static_cast<std::int8_t>(other);
    pawns[seat][main].main = true;
    pawns[seat][other].partner = static_cast<std::int8_t>(main);
    pawns[seat][other].main = false;
}

}  // namespace match::rules

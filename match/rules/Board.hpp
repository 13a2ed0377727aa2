#pragma once
// The board of one match as a plain value: every pawn's path index, the joints, the pawns
// on each square in order of arrival (captures and joints depend on it), who has captured,
// the turn order with its placings, the six count and the current seat. The rules that
// change it live in Rules.hpp; nothing here knows a scene, a device or a clock.
#include <array>
#include <cstdint>

#include "match/rules/BoardGeometry.hpp"
#include "match/rules/TurnOrder.hpp"

namespace match::rules {

// The same numbers as the menu's rule sets.
enum class Mode : std::uint8_t { Classic = 0, Master = 1, Quick = 2 };

// What a match is made of when it starts.
struct MatchSetup {
    Mode mode = Mode::Classic;
    int seats = 4;  // 2 or 4
    // The colour each seat shows; the rules never read it. Negative: the seat's corner.
    std::array<int, TurnOrder::kMaxSeats> colours{-1, -1, -1, -1};
    int firstSeat = 0;
};

struct Pawn {
    std::int8_t position = -1;  // path index, -1 in the yard
    std::int8_t partner = -1;   // the other pawn of its joint (same seat), -1 when alone
    bool main = false;          // the joint's main pawn

    bool inYard() const { return position < 0; }
    bool inJoint() const { return partner >= 0; }
    friend bool operator==(const Pawn&, const Pawn&) = default;
};

// The pawns standing on one square, in order of arrival, as seat * 4 + pawn.
class Square {
public:
    static constexpr int kCapacity = TurnOrder::kMaxSeats * BoardGeometry::kPawnsPerSeat;

    int count() const { return count_; }
    int at(int i) const { return arrivals_[i]; }
    int first() const { return arrivals_[0]; }
    void add(int id);
    // Takes the first occurrence away; false when the pawn was not here.
    bool remove(int id);
    friend bool operator==(const Square& a, const Square& b);

private:
    std::array<std::uint8_t, kCapacity> arrivals_{};
    std::uint8_t count_ = 0;
};

class Board {
public:
    static constexpr int kMaxSeats = TurnOrder::kMaxSeats;
    static constexpr int kPawns = BoardGeometry::kPawnsPerSeat;
    // The shared track, then each corner's home column and home.
    static constexpr int kOwnSquares = BoardGeometry::kPathLength - BoardGeometry::kLastTrackIndex - 1;  // 6
    static constexpr int kSquares = BoardGeometry::kTrackSquares + BoardGeometry::kCorners * kOwnSquares;

    // A board for a new match: every pawn in its yard, `firstSeat` to roll. Seats sit at
    // corners evenly round the board (two seats face each other). Seats are clamped to 2..4.
    static Board create(const MatchSetup& setup);

    Mode mode = Mode::Classic;
    int seats = 0;
    std::array<std::int8_t, kMaxSeats> corner{};
    std::array<std::int8_t, kMaxSeats> colour{};
    std::array<std::array<Pawn, kPawns>, kMaxSeats> pawns{};
    std::array<Square, kSquares> squares{};
    std::array<bool, kMaxSeats> hasCaptured{};
    TurnOrder turns;
    int currentSeat = 0;
    int sixes = 0;  // sixes rolled in the current turn

    static int pawnId(int seat, int pawn) { return seat * kPawns + pawn; }
    static int seatOf(int id) { return id / kPawns; }
    static int pawnOf(int id) { return id % kPawns; }

    bool isSeat(int seat) const { return seat >= 0 && seat < seats; }
    bool isPawn(int seat, int pawn) const { return isSeat(seat) && pawn >= 0 && pawn < kPawns; }
    const Pawn& pawn(int seat, int p) const { return pawns[seat][p]; }
    const Pawn& pawnById(int id) const { return pawns[seatOf(id)][pawnOf(id)]; }
    // The square of a seat's path index (0..56), or -1 off the path. Asked for every pawn of
    // every legality and score question, so answered here.
    int squareIndex(int seat, int pathIndex) const {
        if (!isSeat(seat) || pathIndex < 0 || pathIndex > BoardGeometry::kHomeIndex) return -1;
        const int track = BoardGeometry::trackSquareOfPath(corner[seat], pathIndex);
        if (track >= 0) return track;
        return BoardGeometry::kTrackSquares + corner[seat] * kOwnSquares +
               (pathIndex - BoardGeometry::kLastTrackIndex - 1);
    }
    const Square& square(int index) const { return squares[index]; }
    bool isProtected(int squareIndex) const;
    // More than one pawn stands there and the first to arrive is in a joint: nobody passes.
    bool holdsJoint(int squareIndex) const;
    int pawnsHome(int seat) const;
    // A seat's race ends when this many of its pawns are home.
    int pawnsToFinish() const { return mode == Mode::Quick ? 1 : kPawns; }
    bool jointsAllowed() const { return mode == Mode::Master; }
    // Master and Quick: the last six squares of a path wait for the seat's first capture.
    bool captureOpensHome() const { return mode != Mode::Classic; }

    // For setting a position up (tests, a board read back): the pawn arrives on its square
    // after those already there; `main` joins two pawns of a seat standing on one square.
    void place(int seat, int p, int pathIndex);
    void join(int seat, int main, int other);

    friend bool operator==(const Board&, const Board&) = default;
};

}  // namespace match::rules

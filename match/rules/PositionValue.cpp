#include "match/rules/PositionValue.hpp"

#include <algorithm>
#include <cstdint>

namespace match::rules {

namespace {

constexpr int kTrack = BoardGeometry::kTrackSquares;
constexpr int kLastTrack = BoardGeometry::kLastTrackIndex;
constexpr int kHome = BoardGeometry::kHomeIndex;
constexpr int kSix = 6;
constexpr int kReach = 2 * kSix;  // a six, its extra roll and the next value
constexpr int kChances = 36;      // a chance in 36ths: one roll is 6, a six and then one value is 1
constexpr int kSpared = kChances * kChances * kChances;  // three opponents' chances multiplied

// For each seat still racing and each track square, the rolls by which one of its pawns gets
// there before leaving the track: bit d for a distance d of 1..6, bit 6 + k for a six and then
// k (a pawn 7..12 behind, or one in the yard coming out onto its entry square).
struct Reach {
    std::array<std::array<std::uint16_t, kTrack>, Board::kMaxSeats> bySeat{};
};

Reach reachOf(const Board& board) {
    Reach reach;
    for (int seat = 0; seat < board.seats; ++seat) {
        if (!board.turns.plays(seat)) continue;
        auto& squares = reach.bySeat[seat];
        const int entry = BoardGeometry::entrySquare(board.corner[seat]);
        for (const Pawn& pawn : board.pawns[seat]) {
            if (pawn.inYard()) {
                for (int k = 1; k <= kSix; ++k) squares[(entry + k) % kTrack] |= std::uint16_t(1u << (kSix + k));
                continue;
            }
            const int from = entry + pawn.position;
            for (int d = 1; d <= kReach && pawn.position + d <= kLastTrack; ++d)
                squares[(from + d) % kTrack] |= std::uint16_t(1u << d);
        }
    }
    return reach;
}

// 1..6 set bits of six bits.
constexpr int bits6(unsigned v) {
    return (v & 1) + (v >> 1 & 1) + (v >> 2 & 1) + (v >> 3 & 1) + (v >> 4 & 1) + (v >> 5 & 1);
}

int chanceOf(std::uint16_t rolls) {
    return std::min(kChances, kSix * bits6(rolls >> 1 & 0x3Fu) + bits6(rolls >> (kSix + 1) & 0x3Fu));
}

// Two pawns of one seat on a square are taken only by a joint (Master, where they are a joint
// themselves) or not at all (Classic, Quick); a joint behind them is rare enough to leave out.
bool guarded(const Board& board, int seat, int square) {
    const Square& sq = board.square(square);
    int own = 0;
    for (int i = 0; i < sq.count(); ++i) own += Board::seatOf(sq.at(i)) == seat ? 1 : 0;
    return own >= 2;
}

// The chance, in 36ths, that a pawn of `seat` on this track square is taken before that seat
// rolls again: each opponent in turn, so the chance that none does is the product of theirs.
int captureChance(const Board& board, const Reach& reach, int seat, int square) {
    if (board.isProtected(square) || guarded(board, seat, square)) return 0;
    int spared = kSpared;
    for (int other = 0; other < board.seats; ++other)
        if (other != seat) spared = spared * (kChances - chanceOf(reach.bySeat[other][square])) / kChances;
    return (kSpared - spared) * kChances / kSpared;
}

int pawnWorth(const Pawn& pawn, const ValueWeights& w) {
    if (pawn.inYard()) return 0;
    return w.outOfYard + pawn.position * w.square + (pawn.position == kHome ? w.home : 0);
}

int raceValue(const Board& board, const Reach& reach, int seat, const ValueWeights& w) {
    const int riskPercent = w.riskPercent * (seat == board.currentSeat ? w.riskToMovePercent : 100) / 100;
    int sum = 0, best = 0;
    for (const Pawn& pawn : board.pawns[seat]) {
        int worth = pawnWorth(pawn, w);
        if (!pawn.inYard() && pawn.position <= kLastTrack && !pawn.inJoint()) {
            const int square = board.squareIndex(seat, pawn.position);
            worth -= worth * captureChance(board, reach, seat, square) * riskPercent / (kChances * 100);
            if (board.isProtected(square)) worth += w.star;
        }
        sum += worth;
        best = std::max(best, worth);
    }
    int value = board.mode == Mode::Quick ? best + (sum - best) * w.othersPercent / 100 : sum;
    if (board.captureOpensHome() && board.hasCaptured[seat]) value += w.captured;
    return value;
}

}  // namespace

ValueWeights ValueWeights::of(Mode mode, int seats) {
    ValueWeights w;
    if (mode == Mode::Quick) {
        w.riskPercent = 50;
        w.riskToMovePercent = 75;
        w.star = 50;
        // Two seats: the pawns behind the leader are what captures and so opens the way home.
        w.othersPercent = seats == 2 ? 100 : 30;
    }
    return w;
}

SeatValues positionValues(const Board& board, const ValueWeights& weights) {
    const Reach reach = reachOf(board);
    SeatValues values{};
    for (int seat = 0; seat < board.seats; ++seat) {
        if (const int place = board.turns.placeOf(seat); place > 0) {
            values[seat] = weights.finished / place;
        } else if (!board.turns.left(seat)) {
            values[seat] = raceValue(board, reach, seat, weights);
        }
    }
    return values;
}

}  // namespace match::rules

#pragma once
// The shape of the board that the rules rely on, shared with the scene's drawing of it:
// 52 track squares, each corner entering at 13 x corner, a five-square home column and a home.

namespace match::rules {

struct BoardGeometry {
    static constexpr int kCorners = 4;
    static constexpr int kTrackSquares = 52;
    static constexpr int kSquaresPerQuarter = kTrackSquares / kCorners;  // 13
    static constexpr int kSafeOffset = 8;                                // the protected square eight after each entry
    static constexpr int kLastTrackIndex = kTrackSquares - 2;            // 50: a corner leaves the track here
    static constexpr int kHomeColumnLength = 5;
    static constexpr int kPathLength = kLastTrackIndex + 1 + kHomeColumnLength + 1;  // 57: entry .. home
    static constexpr int kHomeIndex = kPathLength - 1;                               // 56
    static constexpr int kPawnsPerSeat = 4;
    // The last six path indexes that need a capture first in Master and Quick.
    static constexpr int kLockedTail = 6;

    static constexpr int entrySquare(int corner) { return kSquaresPerQuarter * corner; }
    static constexpr bool isProtectedTrackSquare(int square) {
        return square >= 0 && square < kTrackSquares &&
               (square % kSquaresPerQuarter == 0 || square % kSquaresPerQuarter == kSafeOffset);
    }
    // The track square of a corner's path index, or -1 for its home column and home.
    static constexpr int trackSquareOfPath(int corner, int pathIndex) {
        if (pathIndex < 0 || pathIndex > kLastTrackIndex) return -1;
        return (entrySquare(corner) + pathIndex) % kTrackSquares;
    }
};

}  // namespace match::rules

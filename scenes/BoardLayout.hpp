#pragma once

#include "match/rules/BoardGeometry.hpp"

namespace scenes {

// A point in board-local units: origin at the board centre, x to the right, y up.
struct BoardPoint {
    float x = 0;
    float y = 0;
};

// Where everything sits on the 15 x 15 cross-shaped board. Pure geometry, no state.
//
// Colours: 0 blue (bottom-left yard), 1 red (top-left), 2 green (top-right), 3 yellow (bottom-right).
// The 52 track squares run clockwise on screen. Each colour owns the arm that leaves its yard
// clockwise: blue the bottom arm, red the left, green the top, yellow the right. A colour enters on
// the second cell from its arm's outer edge, in the column/row next to its yard, and walks toward the
// centre; it leaves the track at the middle cell of its arm's outer end and climbs that arm's middle
// line (the home column) to its home, one cell from the centre.
//
// Out-of-range arguments never read out of bounds: colour, slot, step and path/track indexes are
// clamped into their valid range, isProtectedTrackSquare answers false and trackSquareOfPath -1.
class BoardLayout {
public:
    using Geometry = match::rules::BoardGeometry;
    static constexpr int kTrackSquares = Geometry::kTrackSquares;
    static constexpr int kHomeColumnLength = Geometry::kHomeColumnLength;
    static constexpr int kPathLength = Geometry::kPathLength;  // entry .. home
    static constexpr int kColours = Geometry::kCorners;
    static constexpr int kYardPlaces = 4;
    static constexpr float kCellSize = 72.f;
    static constexpr float kBoardSize = 15 * kCellSize;

    static BoardPoint trackSquare(int index);  // 0..51
    static bool isProtectedTrackSquare(int index);
    static int entrySquare(int colour);                        // 13 * colour
    static int trackSquareOfPath(int colour, int pathIndex);   // 0..50 -> track index; -1 for 51..56
    static BoardPoint homeColumnSquare(int colour, int step);  // step 0..4 = path index 51..55
    static BoardPoint homeSquare(int colour);                  // path index 56
    static BoardPoint pathPoint(int colour, int pathIndex);    // any index 0..56
    static BoardPoint yardPlace(int colour, int slot);         // slot 0..3
    static BoardPoint yardCentre(int colour);
};

}  // namespace scenes

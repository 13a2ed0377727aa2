#include "scenes/BoardLayout.hpp"

#include <array>
#include <cstddef>

namespace scenes {
namespace {

// Offsets in cells from the board centre; a whole-cell offset is a cell centre.
struct CellOffset {
    float x;
    float y;
};

using Geometry = match::rules::BoardGeometry;
constexpr int kSquaresPerQuarter = Geometry::kSquaresPerQuarter;    // 13
constexpr int kLastTrackPathIndex = Geometry::kLastTrackIndex;      // 50
constexpr int kFirstHomeColumnPathIndex = kLastTrackPathIndex + 1;  // 51
constexpr int kHomePathIndex = Geometry::kHomeIndex;                // 56

// Blue's quarter of the track, track squares 0..12. The other three quarters are this one turned
// clockwise about the centre, which keeps the board symmetric by construction.
constexpr std::array<CellOffset, kSquaresPerQuarter> kBlueQuarter{{
    {-1, -6},
    {-1, -5},
    {-1, -4},
    {-1, -3},
    {-1, -2},  // up the bottom arm's left column
    {-2, -1},
    {-3, -1},
    {-4, -1},
    {-5, -1},
    {-6, -1},
    {-7, -1},  // out along the left arm's lower row
    {-7, 0},   // the left arm's outer end
    {-7, 1},   // into the left arm's upper row
}};

// Blue's home column climbs the bottom arm's middle column; its home is one cell below the centre.
constexpr CellOffset kBlueHomeColumnStart{0, -6};
constexpr CellOffset kBlueHome{0, -1};
constexpr CellOffset kBlueYardCentre{-4.5f, -4.5f};
constexpr float kYardPlaceHalfSpacing = 0.6f;  // places sit 1.2 cells apart

// Screen-fixed order: top-left, top-right, bottom-left, bottom-right.
constexpr std::array<CellOffset, BoardLayout::kYardPlaces> kYardPlaceOffsets{{
    {-kYardPlaceHalfSpacing, kYardPlaceHalfSpacing},
    {kYardPlaceHalfSpacing, kYardPlaceHalfSpacing},
    {-kYardPlaceHalfSpacing, -kYardPlaceHalfSpacing},
    {kYardPlaceHalfSpacing, -kYardPlaceHalfSpacing},
}};

int clampTo(int value, int lowest, int highest) {
    if (value < lowest) {
        return lowest;
    }
    return value > highest ? highest : value;
}

int validColour(int colour) { return clampTo(colour, 0, BoardLayout::kColours - 1); }

// A quarter turn clockwise on screen with y up: (x, y) -> (y, -x).
CellOffset turnedClockwise(CellOffset offset, int quarterTurns) {
    for (int turn = 0; turn < quarterTurns; ++turn) {
        offset = {offset.y, -offset.x};
    }
    return offset;
}

BoardPoint toBoardPoint(CellOffset offset) {
    return {offset.x * BoardLayout::kCellSize, offset.y * BoardLayout::kCellSize};
}

}  // namespace

BoardPoint BoardLayout::trackSquare(int index) {
    const int square = clampTo(index, 0, kTrackSquares - 1);
    const int quarter = square / kSquaresPerQuarter;
    return toBoardPoint(turnedClockwise(kBlueQuarter[static_cast<std::size_t>(square % kSquaresPerQuarter)], quarter));
}

bool BoardLayout::isProtectedTrackSquare(int index) { return Geometry::isProtectedTrackSquare(index); }

int BoardLayout::entrySquare(int colour) { return Geometry::entrySquare(validColour(colour)); }

int BoardLayout::trackSquareOfPath(int colour, int pathIndex) {
    return Geometry::trackSquareOfPath(validColour(colour), pathIndex);
}

BoardPoint BoardLayout::homeColumnSquare(int colour, int step) {
    const float towardCentre = static_cast<float>(clampTo(step, 0, kHomeColumnLength - 1));
    const CellOffset blueCell{kBlueHomeColumnStart.x, kBlueHomeColumnStart.y + towardCentre};
    return toBoardPoint(turnedClockwise(blueCell, validColour(colour)));
}

BoardPoint BoardLayout::homeSquare(int colour) { return toBoardPoint(turnedClockwise(kBlueHome, validColour(colour))); }

BoardPoint BoardLayout::pathPoint(int colour, int pathIndex) {
    const int index = clampTo(pathIndex, 0, kHomePathIndex);
    if (index <= kLastTrackPathIndex) {
        return trackSquare(trackSquareOfPath(colour, index));
    }
    if (index < kHomePathIndex) {
        return homeColumnSquare(colour, index - kFirstHomeColumnPathIndex);
    }
    return homeSquare(colour);
}

BoardPoint BoardLayout::yardPlace(int colour, int slot) {
    const CellOffset centre = turnedClockwise(kBlueYardCentre, validColour(colour));
    const CellOffset offset = kYardPlaceOffsets[static_cast<std::size_t>(clampTo(slot, 0, kYardPlaces - 1))];
    return toBoardPoint({centre.x + offset.x, centre.y + offset.y});
}

BoardPoint BoardLayout::yardCentre(int colour) {
    return toBoardPoint(turnedClockwise(kBlueYardCentre, validColour(colour)));
}

}  // namespace scenes

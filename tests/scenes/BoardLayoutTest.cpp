/*
 * Pins down the geometry of the Ludo board, whose points are measured from the board's centre with
 * y up. Most tests turn a BoardPoint into a whole-numbered Cell through cellOf(), which also
 * checks that the point lies on a cell centre, and then reason about neighbours and distances.
 * From there they go from the shared track to the entries and yards, then to the path of each
 * colour, and end with overlaps, symmetry and arguments out of range. Colours are numbered 0 to 3
 * clockwise, beginning with blue at the bottom left.
 */
#include "scenes/BoardLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using scenes::BoardLayout;
using scenes::BoardPoint;

// A point expressed in cells from the board centre. Every cell point is a whole number of cells.
struct Cell {
    int x;
    int y;
    friend bool operator==(Cell, Cell) = default;
    // std::set needs an ordering; the defaulted one compares x and then y, which has no meaning on
    // the board.
    friend auto operator<=>(Cell, Cell) = default;
};

// A point off the grid is reported but still rounded to the nearest cell, so the calling test
// carries on with a usable value.
Cell cellOf(BoardPoint point) {
    const float cx = point.x / BoardLayout::kCellSize;
    const float cy = point.y / BoardLayout::kCellSize;
    const Cell cell{static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))};
    EXPECT_FLOAT_EQ(cx, static_cast<float>(cell.x)) << "not on a cell centre";
    EXPECT_FLOAT_EQ(cy, static_cast<float>(cell.y)) << "not on a cell centre";
    return cell;
}

// The two distances add up to 1 only when one axis moves by a single cell and the other stays, so
// a cell is not its own neighbour.
bool orthogonallyAdjacent(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }
bool diagonallyAdjacent(Cell a, Cell b) { return std::abs(a.x - b.x) == 1 && std::abs(a.y - b.y) == 1; }
// Counted in steps along the axes, not as a straight line: the end of an arm at (0, -7) is 7 away
// and the cell (-1, -6) is 7 away too.
int distanceFromCentre(Cell c) { return std::abs(c.x) + std::abs(c.y); }
bool inCentreArea(Cell c) { return std::abs(c.x) <= 1 && std::abs(c.y) <= 1; }
bool onAnArm(Cell c) {
    // The != acts as an exclusive or: exactly one coordinate lies in the middle three lines. (-1,
    // -6) is on an arm, (1, 1) has both inside and belongs to the centre, (4, 4) has neither and
    // belongs to a yard.
    return (std::abs(c.x) <= 1) != (std::abs(c.y) <= 1) && std::abs(c.x) <= 7 && std::abs(c.y) <= 7;
}

// Left squared because it is only compared, and squaring keeps the order of distances.
float squaredDistance(BoardPoint a, BoardPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A quarter turn clockwise on screen with y up.
BoardPoint turnedClockwise(BoardPoint p) { return {p.y, -p.x}; }

// Allows a small rounding error, since some of these points come from different calculations.
void expectSamePoint(BoardPoint expected, BoardPoint actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
}

Cell trackCell(int index) { return cellOf(BoardLayout::trackSquare(index)); }

TEST(BoardLayoutTrack, ConsecutiveSquaresTouchWithDiagonalStepsOnlyAtTheFourArmCorners) {
    // Where two arms meet, the last cell of one and the first of the next touch only at a corner
    // (the cells between them belong to a yard and the centre), so each arm-to-arm turn is diagonal.
    int diagonalSteps = 0;
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i) {
        // Wraps around, so the step from square 51 back to 0 is checked like the others.
        const int next = (i + 1) % BoardLayout::kTrackSquares;
        const Cell a = trackCell(i);
        const Cell b = trackCell(next);
        // Each quarter of the lap has 13 squares and turns after its fifth, so the diagonal steps
        // leave squares 4, 17, 30 and 43. From the entry of blue this is the step from (-1, -2) to
        // (-2, -1).
        if (i % 13 == 4) {
            EXPECT_TRUE(diagonallyAdjacent(a, b)) << i << " -> " << next;
            ++diagonalSteps;
        } else {
            EXPECT_TRUE(orthogonallyAdjacent(a, b)) << i << " -> " << next;
        }
    }
    EXPECT_EQ(diagonalSteps, 4);
}

TEST(BoardLayoutTrack, SquaresAreDistinctArmCellsOffTheMiddleLines) {
    std::set<Cell> seen;
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i) {
        const Cell c = trackCell(i);
        EXPECT_TRUE(onAnArm(c)) << i;
        // insert() returns false in `second` when the cell is already in the set.
        EXPECT_TRUE(seen.insert(c).second) << "track square " << i << " repeats a cell";
        // Only the outer end cell of an arm's middle line is track; the rest is a home column.
        if (c.x == 0 || c.y == 0) {
            EXPECT_EQ(distanceFromCentre(c), 7) << i;
        }
    }
}

TEST(BoardLayoutTrack, RunsClockwiseFromLeftArmToTopArm) {
    // Track 12 is at the top of the left arm's outer end; a few steps later the track is on the top arm.
    const Cell leftArm = trackCell(12);
    const Cell topArm = trackCell(18);
    EXPECT_LT(leftArm.x, -1);
    EXPECT_GT(topArm.y, 1);
    // Clockwise with y up: the cross product of successive headings around the centre is negative.
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i) {
        const Cell a = trackCell(i);
        const Cell b = trackCell((i + 1) % BoardLayout::kTrackSquares);
        // For the first step, from (-1, -6) to (-1, -5), this is (-1)(-5) - (-6)(-1) = -1. A track
        // running the other way round would give positive values.
        EXPECT_LE(a.x * b.y - a.y * b.x, 0) << i;
    }
}

TEST(BoardLayoutTrack, ProtectedSquaresAreEachEntryAndTheEighthSquareAfterIt) {
    // The entries are 0, 13, 26 and 39; adding 8 to each gives 8, 21, 34 and 47.
    const std::set<int> expected{0, 8, 13, 21, 26, 34, 39, 47};
    std::set<int> actual;
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i) {
        if (BoardLayout::isProtectedTrackSquare(i)) {
            actual.insert(i);
        }
    }
    EXPECT_EQ(actual, expected);
    // Both this index and 52 would land on square 0 if the function merely took a remainder;
    // outside the track the answer has to be false.
    EXPECT_FALSE(BoardLayout::isProtectedTrackSquare(-13));
    EXPECT_FALSE(BoardLayout::isProtectedTrackSquare(52));
}

TEST(BoardLayoutEntry, EachEntryIsTheSecondCellInFromTheEdgeBesideItsOwnYard) {
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        const int entry = BoardLayout::entrySquare(colour);
        EXPECT_EQ(entry, 13 * colour);
        const BoardPoint entryPoint = BoardLayout::trackSquare(entry);
        const Cell cell = cellOf(entryPoint);
        // One coordinate is 6 and the other 1, so the entry lies one cell in from the arm's end
        // and beside its middle line. Eight cells fit that; the comparison of yard distances below
        // leaves two for each colour.
        EXPECT_EQ(std::max(std::abs(cell.x), std::abs(cell.y)), 6) << colour;
        EXPECT_EQ(std::min(std::abs(cell.x), std::abs(cell.y)), 1) << colour;

        const float ownYard = squaredDistance(entryPoint, BoardLayout::yardCentre(colour));
        for (int other = 0; other < BoardLayout::kColours; ++other) {
            if (other != colour) {
                EXPECT_LT(ownYard, squaredDistance(entryPoint, BoardLayout::yardCentre(other)))
                    << "colour " << colour << " vs " << other;
            }
        }
        // Leaving the yard, a pawn heads toward the centre.
        EXPECT_LT(distanceFromCentre(trackCell(entry + 1)), distanceFromCentre(cell)) << colour;
    }
}

TEST(BoardLayoutEntry, YardsSitInTheirCornersClockwiseFromBlue) {
    // Signs of x and y for bottom left, top left, top right and bottom right.
    const std::vector<std::pair<float, float>> expectedSigns{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        const BoardPoint centre = BoardLayout::yardCentre(colour);
        // A yard reaches from 1.5 to 7.5 cells out on each axis, and 4.5 is the middle of that.
        EXPECT_FLOAT_EQ(centre.x, expectedSigns[colour].first * 4.5f * BoardLayout::kCellSize) << colour;
        EXPECT_FLOAT_EQ(centre.y, expectedSigns[colour].second * 4.5f * BoardLayout::kCellSize) << colour;
    }
}

TEST(BoardLayoutPath, MapsPathIndexesOntoTrackFromEachEntry) {
    struct Case {
        int colour;
        int pathIndex;
        int track;
    };
    // On the track the result is (13 x colour + path index) modulo 52: colour 1 at 39 gives 52, so
    // 0, and colour 2 at 50 gives 76, so 24. Past index 50 a pawn has left the shared track, and
    // there, as for a negative index, the answer is -1.
    const std::vector<Case> cases{
        {0, 0, 0},   {0, 50, 50}, {1, 0, 13},  {1, 38, 51}, {1, 39, 0},  {2, 50, 24},
        {3, 12, 51}, {3, 13, 0},  {3, 50, 37}, {0, 51, -1}, {2, 56, -1}, {1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardLayout::trackSquareOfPath(c.colour, c.pathIndex), c.track)
            << "colour " << c.colour << " path " << c.pathIndex;
    }
}

// Fixes the three stretches of a path: 0 to 50 on the track, 51 to 55 in the home column and 56 at
// home.
TEST(BoardLayoutPath, PathPointFollowsTrackThenHomeColumnThenHome) {
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        for (int i = 0; i <= 50; ++i) {
            expectSamePoint(BoardLayout::trackSquare(BoardLayout::trackSquareOfPath(colour, i)),
                            BoardLayout::pathPoint(colour, i));
        }
        for (int step = 0; step < BoardLayout::kHomeColumnLength; ++step) {
            expectSamePoint(BoardLayout::homeColumnSquare(colour, step), BoardLayout::pathPoint(colour, 51 + step));
        }
        expectSamePoint(BoardLayout::homeSquare(colour), BoardLayout::pathPoint(colour, 56));
    }
}

TEST(BoardLayoutPath, HomeColumnClimbsFromTheArmEndToAHomeBesideTheCentre) {
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        const Cell armEnd = cellOf(BoardLayout::pathPoint(colour, 50));
        EXPECT_TRUE(armEnd.x == 0 || armEnd.y == 0) << colour;
        EXPECT_EQ(distanceFromCentre(armEnd), 7) << colour;

        // Starts from the arm's end, so the step from the track into the column is checked as
        // well. The distance then falls from 7 through 6, 5, 4 and 3 to 2, which leaves 1 for the
        // home cell.
        Cell previous = armEnd;
        for (int step = 0; step < BoardLayout::kHomeColumnLength; ++step) {
            const Cell c = cellOf(BoardLayout::homeColumnSquare(colour, step));
            EXPECT_TRUE(orthogonallyAdjacent(previous, c)) << "colour " << colour << " step " << step;
            EXPECT_EQ(distanceFromCentre(c), distanceFromCentre(previous) - 1)
                << "colour " << colour << " step " << step;
            previous = c;
        }
        const Cell home = cellOf(BoardLayout::homeSquare(colour));
        EXPECT_TRUE(orthogonallyAdjacent(previous, home)) << colour;
        EXPECT_TRUE(inCentreArea(home)) << colour;
        EXPECT_EQ(distanceFromCentre(home), 1) << colour;
        // The home column runs up the arm the colour entered on, right beside its entry square.
        EXPECT_TRUE(orthogonallyAdjacent(cellOf(BoardLayout::homeColumnSquare(colour, 0)),
                                         trackCell(BoardLayout::entrySquare(colour))))
            << colour;
    }
}

TEST(BoardLayoutPath, EachPathCoversTheLapExceptTheSquareBeforeItsEntry) {
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        std::set<Cell> visited;
        for (int i = 0; i < BoardLayout::kPathLength; ++i) {
            EXPECT_TRUE(visited.insert(cellOf(BoardLayout::pathPoint(colour, i))).second)
                << "colour " << colour << " path " << i;
        }
        // Path indexes 0 to 50 cover 51 of the 52 track squares, and the one left out lies 51
        // after the entry. For colour 1 that is (13 + 51) modulo 52 = 12, the square just before
        // its entry at 13.
        const int skipped = (BoardLayout::entrySquare(colour) + 51) % BoardLayout::kTrackSquares;
        EXPECT_EQ(visited.count(trackCell(skipped)), 0u) << colour;
    }
}

TEST(BoardLayoutOverlap, TrackHomeColumnsHomesAndYardPlacesNeverShareAPoint) {
    std::set<Cell> track;
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i) {
        track.insert(trackCell(i));
    }
    std::set<Cell> homeCells;
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        for (int step = 0; step < BoardLayout::kHomeColumnLength; ++step) {
            homeCells.insert(cellOf(BoardLayout::homeColumnSquare(colour, step)));
        }
        homeCells.insert(cellOf(BoardLayout::homeSquare(colour)));
    }
    // The set drops repeats, so the full count of 4 x 6 = 24 proves that no two colours share a
    // home cell.
    EXPECT_EQ(homeCells.size(), 4u * (BoardLayout::kHomeColumnLength + 1));
    for (const Cell& c : homeCells) {
        EXPECT_EQ(track.count(c), 0u) << c.x << "," << c.y;
    }

    // Kept as points and not as cells: the places lie at 3.9 and 5.1 cells from the middle lines,
    // where cellOf() would report a failure.
    std::vector<BoardPoint> yardPlaces;
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        const BoardPoint centre = BoardLayout::yardCentre(colour);
        for (int slot = 0; slot < BoardLayout::kYardPlaces; ++slot) {
            const BoardPoint place = BoardLayout::yardPlace(colour, slot);
            // Inside the colour's own 6 x 6 yard: 1.5 .. 7.5 cells out on both axes, on the yard's side.
            const float cx = place.x / BoardLayout::kCellSize;
            const float cy = place.y / BoardLayout::kCellSize;
            // The product is positive only if both values have the same sign, which puts the place
            // on the yard's side of the middle line.
            EXPECT_GT(cx * centre.x, 0.f);
            EXPECT_GT(cy * centre.y, 0.f);
            EXPECT_GT(std::abs(cx), 1.5f);
            EXPECT_LT(std::abs(cx), 7.5f);
            EXPECT_GT(std::abs(cy), 1.5f);
            EXPECT_LT(std::abs(cy), 7.5f);
            // Around the yard centre, 0.6 cells out on each axis.
            EXPECT_NEAR(std::abs(place.x - centre.x), 0.6f * BoardLayout::kCellSize, 1e-3f);
            EXPECT_NEAR(std::abs(place.y - centre.y), 0.6f * BoardLayout::kCellSize, 1e-3f);
            yardPlaces.push_back(place);
        }
    }
    for (std::size_t i = 0; i < yardPlaces.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a place with itself.
        for (std::size_t j = i + 1; j < yardPlaces.size(); ++j) {
            EXPECT_GT(squaredDistance(yardPlaces[i], yardPlaces[j]), 1.f) << i << " and " << j;
        }
    }
}

TEST(BoardLayoutSymmetry, QuarterTurnClockwiseMapsEachColourOntoTheNext) {
    for (int colour = 0; colour < BoardLayout::kColours; ++colour) {
        const int next = (colour + 1) % BoardLayout::kColours;
        for (int i = 0; i < BoardLayout::kPathLength; ++i) {
            SCOPED_TRACE(testing::Message() << "colour " << colour << " path " << i);
            // A turn takes (x, y) to (y, -x): the entry of colour 0 at (-1, -6) becomes (-6, 1),
            // the entry of colour 1. After colour 3 the turn leads back to colour 0.
            expectSamePoint(BoardLayout::pathPoint(next, i), turnedClockwise(BoardLayout::pathPoint(colour, i)));
        }
        expectSamePoint(BoardLayout::yardCentre(next), turnedClockwise(BoardLayout::yardCentre(colour)));
    }
}

TEST(BoardLayoutSafety, OutOfRangeArgumentsAreClamped) {
    expectSamePoint(BoardLayout::trackSquare(0), BoardLayout::trackSquare(-5));
    // Square 52 is held at 51 and does not wrap to 0, so code that walks past the end of the lap
    // has to take the remainder itself, as the track tests above do.
    expectSamePoint(BoardLayout::trackSquare(51), BoardLayout::trackSquare(52));
    EXPECT_EQ(BoardLayout::entrySquare(-1), 0);
    // Colour 9 is treated as colour 3, whose entry is 3 x 13 = 39.
    EXPECT_EQ(BoardLayout::entrySquare(9), 39);
    expectSamePoint(BoardLayout::homeColumnSquare(2, 0), BoardLayout::homeColumnSquare(2, -3));
    expectSamePoint(BoardLayout::homeColumnSquare(2, 4), BoardLayout::homeColumnSquare(2, 5));
    expectSamePoint(BoardLayout::homeSquare(3), BoardLayout::homeSquare(100));
    expectSamePoint(BoardLayout::pathPoint(1, 0), BoardLayout::pathPoint(1, -1));
    expectSamePoint(BoardLayout::pathPoint(1, 56), BoardLayout::pathPoint(1, 57));
    // Colour and slot are each clamped on their own, and both are out of range here.
    expectSamePoint(BoardLayout::yardPlace(0, 0), BoardLayout::yardPlace(-2, -1));
    expectSamePoint(BoardLayout::yardPlace(3, 3), BoardLayout::yardPlace(4, 4));
    expectSamePoint(BoardLayout::yardCentre(3), BoardLayout::yardCentre(7));
}

}  // namespace

// The rules core on plain boards: which rolls may move a pawn, what an arrival does to the
// pawns already on the square, and the computer's move score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/rules/Rules.hpp"

using namespace match::rules;

namespace {

// A pawn on its own seat's path index (-1 for its yard).
struct Spot {
    int seat;
    int pawn;
    // Counted along the seat's own path: 0 is its entry square, 51 to 56 are the last six squares,
    // and 56 is home.
    int square;
};
// Two pawns of a seat in a joint, the first its main pawn.
struct Pair {
    int seat;
    // Need not be the lower pawn number: {0, 3, 2} makes pawn 3 the main pawn and pawn 2 its
    // follower.
    int main;
    int other;
};

// The second seat's path index of seat 0's path index `i` (two seats face each other).
int facing(int i) { return (i + 26) % 52; }

// Builds a two-seat match from a table row. Pawns are placed before any join, so both members of a
// pair already stand on their square when the joint is formed. A pawn that no spot names stays
// where Board::create leaves it, and cases such as yardWithSix count on that being the yard. To
// put a seat 1 pawn on a square of seat 0's path, the tables write facing(i): square 12 becomes
// (12 + 26) % 52 = 38, and facing(38) gives 12 again.
Board board(Mode mode, const std::vector<Spot>& spots, const std::vector<Pair>& joints = {}) {
    MatchSetup setup;
    setup.mode = mode;
    setup.seats = 2;
    Board b = Board::create(setup);
    for (const auto& s : spots) b.place(s.seat, s.pawn, s.square);
    for (const auto& j : joints) b.join(j.seat, j.main, j.other);
    return b;
}

// The case's name becomes the last part of the gtest name, so it may hold only letters, digits and
// underscores and must be unique within its suite. Two suites may share one, as Arrival and
// MoveScore do with captureOnOpenSquare.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

constexpr Mode kClassic = Mode::Classic;
constexpr Mode kMaster = Mode::Master;
constexpr Mode kQuick = Mode::Quick;

// ---- legality ----

struct LegalityCase {
    const char* name;
    Mode mode;
    std::vector<Spot> spots;  // the pawn asked is seat 0's pawn 0
    std::vector<Pair> joints;
    int roll;
    // Goes into seat 0's flag, which opens the last six squares in Master and Quick.
    bool hasCaptured;
    bool legal;
};

class MoveLegality : public ::testing::TestWithParam<LegalityCase> {};

TEST_P(MoveLegality, AnswersWhetherThePawnMayMove) {
    const auto& c = GetParam();
    Board b = board(c.mode, c.spots, c.joints);
    b.hasCaptured[0] = c.hasCaptured;
    // The same question takes two routes, mayMove for one pawn and legalMoves for the whole seat,
    // so a rule changed in only one of them fails here.
    EXPECT_EQ(mayMove(b, 0, 0, c.roll), c.legal);
    EXPECT_EQ(legalMoves(b, 0, c.roll).contains(0), c.legal);
}

// Many rows differ from a neighbour in one value, to pin a limit from both sides. With a 6 a joint
// walks 3: from 53 it reaches 56, from 54 it would need 57 and may not move. In Master a single
// pawn without a capture goes from 44 to 50 but not from 45 to 51. A joint on square 12 stops a
// single pawn going from 10 to 14, while one on 13 does not matter to a move ending on 12. A
// moving joint may pass its own seat's joint and land on an opponent's, but not land on its own
// seat's.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLegality,
    ::testing::Values(
        // The yard: a six, and then whatever holds the entry square.
        LegalityCase{"yardWithSix", kClassic, {}, {}, 6, false, true},
        LegalityCase{"yardWithFive", kClassic, {}, {}, 5, false, false},
        LegalityCase{
            "yardOntoOpponentJoint", kMaster, {{1, 0, facing(0)}, {1, 1, facing(0)}}, {{1, 0, 1}}, 6, false, true},
        LegalityCase{"yardOntoOwnJoint", kMaster, {{0, 1, 0}, {0, 2, 0}}, {{0, 1, 2}}, 6, false, true},
        // A joint walks half the roll.
        LegalityCase{"jointOddRoll", kMaster, {{0, 0, 10}, {0, 1, 10}}, {{0, 0, 1}}, 3, false, false},
        LegalityCase{"jointEvenRoll", kMaster, {{0, 0, 10}, {0, 1, 10}}, {{0, 0, 1}}, 4, false, true},
        LegalityCase{"jointHalfRollReachesHome", kMaster, {{0, 0, 53}, {0, 1, 53}}, {{0, 0, 1}}, 6, true, true},
        LegalityCase{"jointHalfRollBeyondHome", kMaster, {{0, 0, 54}, {0, 1, 54}}, {{0, 0, 1}}, 6, true, false},
        // A destination holding a joint.
        LegalityCase{"singleOntoOpponentJoint",
                     kMaster,
                     {{0, 0, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                     {{1, 0, 1}},
                     2,
                     false,
                     false},
        LegalityCase{"jointOntoOwnJoint",
                     kMaster,
                     {{0, 0, 10}, {0, 1, 10}, {0, 2, 12}, {0, 3, 12}},
                     {{0, 0, 1}, {0, 2, 3}},
                     4,
                     false,
                     false},
        LegalityCase{"jointOntoOpponentJoint",
                     kMaster,
                     {{0, 0, 10}, {0, 1, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                     {{0, 0, 1}, {1, 0, 1}},
                     4,
                     false,
                     true},
        LegalityCase{"jointOntoOpponentJointPastOwnJoint",
                     kMaster,
                     {{0, 0, 10}, {0, 1, 10}, {0, 2, 11}, {0, 3, 11}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                     {{0, 0, 1}, {0, 2, 3}, {1, 0, 1}},
                     4,
                     false,
                     true},
        // Blockades on the way or at the destination.
        LegalityCase{"passesOpponentJoint",
                     kMaster,
                     {{0, 0, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                     {{1, 0, 1}},
                     4,
                     false,
                     false},
        LegalityCase{"passesOwnJoint", kMaster, {{0, 0, 10}, {0, 1, 12}, {0, 2, 12}}, {{0, 1, 2}}, 4, false, false},
        LegalityCase{"ontoJointWithThirdPawn",
                     kMaster,
                     {{0, 0, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}, {1, 2, facing(12)}},
                     {{1, 0, 1}},
                     2,
                     false,
                     false},
        LegalityCase{"jointJustBeyondDestination",
                     kMaster,
                     {{0, 0, 10}, {1, 0, facing(13)}, {1, 1, facing(13)}},
                     {{1, 0, 1}},
                     2,
                     false,
                     true},
        LegalityCase{"passesTwoPawnsWithoutJoint",
                     kClassic,
                     {{0, 0, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                     {},
                     4,
                     false,
                     true},
        // The end of the path: exact count, nothing from home.
        LegalityCase{"exactCountHome", kClassic, {{0, 0, 52}}, {}, 4, false, true},
        LegalityCase{"oneBeyondHome", kClassic, {{0, 0, 52}}, {}, 5, false, false},
        LegalityCase{"fromHome", kClassic, {{0, 0, 56}}, {}, 1, false, false},
        // The last six squares need a capture first in Master and Quick.
        LegalityCase{"classicHomeColumnUnlocked", kClassic, {{0, 0, 45}}, {}, 6, false, true},
        LegalityCase{"masterBeforeLastSix", kMaster, {{0, 0, 44}}, {}, 6, false, true},
        LegalityCase{"masterIntoLastSixLocked", kMaster, {{0, 0, 45}}, {}, 6, false, false},
        LegalityCase{"masterIntoLastSixUnlocked", kMaster, {{0, 0, 45}}, {}, 6, true, true},
        LegalityCase{"quickHomeLocked", kQuick, {{0, 0, 50}}, {}, 6, false, false},
        LegalityCase{"quickHomeUnlocked", kQuick, {{0, 0, 50}}, {}, 6, true, true},
        LegalityCase{"rollOutsideTheDice", kClassic, {{0, 0, 10}}, {}, 7, false, false}),
    caseName<LegalityCase>);

// ---- arrival ----

struct ArrivalCase {
    const char* name;
    Mode mode;
    std::vector<Spot> spots;  // the mover is seat 0's pawn 0
    std::vector<Pair> joints;
    int roll;
    // The size of this list is also the expected o.captures, so a captured joint needs both its
    // pawns here.
    std::vector<Spot> captured;  // seat and pawn; square unused
    bool joint;                  // the mover ends in a joint
    // Expected after a capture, a six or a pawn reaching home, as the rows show; a plain move
    // earns none.
    bool extraRoll;
};

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, CapturesJoinsAndEarnsTheRoll) {
    const auto& c = GetParam();
    Board b = board(c.mode, c.spots, c.joints);
    // Stops the case here if the row describes an illegal move, since the checks after apply would
    // then say nothing about arrival.
    ASSERT_TRUE(mayMove(b, 0, 0, c.roll));
    // Position and joint state are read before apply, which may change both. In
    // jointDissolvesOnStar the pair walks from 6 to 6 + 4 / 2 = 8 and is no joint afterwards;
    // asked then, inJoint() would give the full roll and a wrong 10. A pawn leaving the yard lands
    // on 0 whatever the roll.
    const int from = b.pawn(0, 0).position;
    const int walked = from < 0 ? 0 : from + (b.pawn(0, 0).inJoint() ? c.roll / 2 : c.roll);
    const Outcome o = apply(b, {0, 0, c.roll});
    EXPECT_EQ(b.pawn(0, 0).position, walked);
    EXPECT_EQ(o.captures, static_cast<int>(c.captured.size()));
    for (const auto& v : c.captured) EXPECT_TRUE(b.pawn(v.seat, v.pawn).inYard()) << "pawn " << v.pawn;
    // No row sets this flag beforehand, so it must end up true exactly when the move captured
    // something.
    EXPECT_EQ(b.hasCaptured[0], !c.captured.empty());
    EXPECT_EQ(b.pawn(0, 0).inJoint(), c.joint);
    EXPECT_EQ(o.extraRoll, c.extraRoll);
    // The square lists stay true to the positions.
    for (int s = 0; s < b.seats; ++s)
        for (int p = 0; p < Board::kPawns; ++p) {
            // Turns the seat's path index into the board-wide square number; a negative result
            // means the pawn must be in no list at all.
            const int at = b.squareIndex(s, b.pawn(s, p).position);
            int listed = 0;
            // Searches every square, not just the one the pawn stands on, so an id left behind is
            // found too: a mover still listed on its old square as well as the new one would count
            // 2 instead of 1.
            for (int q = 0; q < Board::kSquares; ++q)
                for (int i = 0; i < b.square(q).count(); ++i)
                    listed += b.square(q).at(i) == Board::pawnId(s, p) ? 1 : 0;
            EXPECT_EQ(listed, at >= 0 ? 1 : 0) << "seat " << s << " pawn " << p;
        }
}

// Rows come in contrasts. One opponent on open square 12 is captured, but on 8, a star, or 13, an
// entry square, it stays, and so do two pawns of one seat on 12. Only a joint takes a joint, which
// counts as two captures. Landing on one's own pawn forms a joint in Master and leaves two single
// pawns in Classic. The exact count home, 52 + 4 = 56, earns a roll without a six.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arrival,
    ::testing::Values(
        ArrivalCase{"captureOnOpenSquare", kClassic, {{0, 0, 10}, {1, 0, facing(12)}}, {}, 2, {{1, 0, 0}}, false, true},
        ArrivalCase{"captureInMaster", kMaster, {{0, 0, 30}, {1, 0, facing(33)}}, {}, 3, {{1, 0, 0}}, false, true},
        ArrivalCase{"captureBesideOwnPawn",
                    kClassic,
                    {{0, 0, 10}, {0, 1, 12}, {1, 0, facing(12)}},
                    {},
                    2,
                    {{1, 0, 0}},
                    false,
                    true},
        ArrivalCase{"noCaptureOnStar", kClassic, {{0, 0, 5}, {1, 0, facing(8)}}, {}, 3, {}, false, false},
        ArrivalCase{"noCaptureOnEntrySquare", kClassic, {{0, 0, 10}, {1, 0, facing(13)}}, {}, 3, {}, false, false},
        ArrivalCase{"twoOfOneSeatSurvive",
                    kClassic,
                    {{0, 0, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                    {},
                    2,
                    {},
                    false,
                    false},
        ArrivalCase{"jointCapturesAJoint",
                    kMaster,
                    {{0, 0, 10}, {0, 1, 10}, {1, 0, facing(12)}, {1, 1, facing(12)}},
                    {{0, 0, 1}, {1, 0, 1}},
                    4,
                    {{1, 0, 0}, {1, 1, 0}},
                    true,
                    true},
        ArrivalCase{"jointDissolvesOnStar", kMaster, {{0, 0, 6}, {0, 1, 6}}, {{0, 0, 1}}, 4, {}, false, false},
        ArrivalCase{"ownPawnMakesJointInMaster", kMaster, {{0, 0, 10}, {0, 1, 12}}, {}, 2, {}, true, false},
        ArrivalCase{"ownPawnOnlyGroupsInClassic", kClassic, {{0, 0, 10}, {0, 1, 12}}, {}, 2, {}, false, false},
        ArrivalCase{"sixEarnsARoll", kClassic, {{0, 0, 10}}, {}, 6, {}, false, true},
        ArrivalCase{"leavingTheYard", kClassic, {}, {}, 6, {}, false, true},
        ArrivalCase{"homeWithExactCount", kClassic, {{0, 0, 52}}, {}, 4, {}, false, true}),
    caseName<ArrivalCase>);

// A plain TEST does not use the Arrival fixture class, and gtest registers the parameterized suite
// under the prefix Cases/, so sharing the name is no clash.
TEST(Arrival, TellsWhatHappenedInOrder) {
    // A joint lands on another seat's joint: each captured pawn is told, then its joint's end.
    Board b = board(kMaster, {{0, 0, 10}, {0, 1, 10}, {1, 2, facing(12)}, {1, 3, facing(12)}}, {{0, 0, 1}, {1, 2, 3}});
    // The move names pawn 1, the follower, not the main pawn 0. Either member stands for the whole
    // joint: pawn 0 comes back as partner, and both go from 10 to 12 on half of the 4.
    const Outcome o = apply(b, {0, 1, 4});
    EXPECT_EQ(o.partner, 0);
    EXPECT_EQ(o.from, 10);
    EXPECT_EQ(o.to, 12);
    // An assertion that ends the test, because the lines below index into events.
    ASSERT_EQ(o.eventCount, 3);
    EXPECT_EQ(o.events[0].kind, Outcome::Kind::Captured);
    EXPECT_EQ(o.events[0].pawn, 3);  // the latest arrival first
    // Comes between the two captures: the joint ends as soon as pawn 3 has left it, before pawn 2
    // is sent back. A listener replaying the events in order sees the same steps.
    EXPECT_EQ(o.events[1].kind, Outcome::Kind::JointDissolved);
    EXPECT_EQ(o.events[2].kind, Outcome::Kind::Captured);
    EXPECT_EQ(o.events[2].pawn, 2);
    EXPECT_TRUE(b.pawn(0, 0).main) << "the joint keeps its main pawn";
}

TEST(Arrival, TheLastPawnHomeFinishesTheSeat) {
    // Three pawns already stand on 56, so 50 + 6 = 56 brings the last one in.
    Board b = board(kClassic, {{0, 0, 50}, {0, 1, 56}, {0, 2, 56}, {0, 3, 56}});
    const Outcome o = apply(b, {0, 0, 6});
    EXPECT_TRUE(o.seatFinished);
    // A six and a pawn reaching home each earn a roll elsewhere, but a seat that has finished gets
    // no further turn.
    EXPECT_FALSE(o.extraRoll);
    EXPECT_EQ(o.place, 1);
    EXPECT_TRUE(o.matchOver) << "two seats: one is left";

    Board quick = board(kQuick, {{0, 0, 50}});
    // Quick keeps the last six squares shut until the seat has captured, so without this flag the
    // move from 50 to 56 would not be a legal one. The other three pawns are not home, which does
    // not matter in this mode.
    quick.hasCaptured[0] = true;
    EXPECT_TRUE(apply(quick, {0, 0, 6}).seatFinished) << "in Quick the first pawn home ends the race";
}

// ---- rolls and deadlock ----

TEST(Roll, AThirdSixPassesTheTurnAndANonSixStartsTheCountAgain) {
    // An empty board is enough, since resolveRoll keeps the count of sixes in the board itself and
    // no move has to be applied between the rolls.
    Board b = board(kClassic, {});
    beginTurn(b, 0);
    EXPECT_FALSE(resolveRoll(b, 6).thirdSix);
    EXPECT_FALSE(resolveRoll(b, 6).thirdSix);
    const RollOutcome third = resolveRoll(b, 6);
    EXPECT_TRUE(third.thirdSix);
    // With all pawns in the yard a six would normally let them out; the third one offers no pawn
    // at all, so a caller has nothing to move and passes the turn.
    EXPECT_TRUE(third.movable.empty());
    resolveRoll(b, 6);
    resolveRoll(b, 6);
    // The 2 is what breaks the run: the next six is the first of a new count and not a third.
    resolveRoll(b, 2);
    EXPECT_FALSE(resolveRoll(b, 6).thirdSix);
    // The six just rolled by seat 0 must not count towards seat 1's run.
    beginTurn(b, 1);
    EXPECT_EQ(b.sixes, 0);
}

TEST(Roll, JointsBlockingEveryWayInDeadlockTheBoard) {
    // Master, nobody has captured: each joint waits before its home column for a capture
    // that can never come, and the other pawns are home.
    Board b =
        board(kMaster, {{0, 0, 50}, {0, 1, 50}, {0, 2, 56}, {0, 3, 56}, {1, 0, 50}, {1, 1, 50}, {1, 2, 56}, {1, 3, 56}},
              {{0, 0, 1}, {1, 0, 1}});
    beginTurn(b, 0);
    const RollOutcome r = resolveRoll(b, 4);
    EXPECT_TRUE(r.movable.empty());
    EXPECT_TRUE(r.deadlocked);
    EXPECT_TRUE(deadlocked(b));
    // One capture by seat 0 unlocks its column: a 2 now takes its joint from 50 to 51. That seat 1
    // is still stuck does not make a deadlock.
    b.hasCaptured[0] = true;
    EXPECT_FALSE(deadlocked(b));
}

// ---- the computer's move score ----

struct ScoreCase {
    const char* name;
    // Use -1 for the yard.
    int from;  // seat 0's pawn 0
    // Adds pawn 1 on the same square and joins it to pawn 0 as the main pawn.
    bool joint;
    int roll;
    // The position in this list becomes the pawn number, so a row can hold no more entries than a
    // seat has pawns.
    std::vector<int> opponents;  // seat 0's path indexes holding a pawn of seat 1
    int score;
};

class MoveScore : public ::testing::TestWithParam<ScoreCase> {};

// moveScore is asked directly, without mayMove, so a row may hold a move that the rules forbid,
// such as a five from the yard, which scores 0.
TEST_P(MoveScore, RanksTheMove) {
    const auto& c = GetParam();
    Board b = board(kClassic, {{0, 0, c.from}});
    if (c.joint) {
        b.place(0, 1, c.from);
        b.join(0, 0, 1);
    }
    for (std::size_t k = 0; k < c.opponents.size(); ++k) b.place(1, static_cast<int>(k), facing(c.opponents[k]));
    EXPECT_EQ(moveScore(b, {0, 0, c.roll}), c.score);
}

// The first fitting reason sets the rank: home 1000, capture 900, leaving the yard 800, fleeing
// 700, reaching a star 600, an open move 500, leaving a star or entry square 400. An opponent
// counts as behind from 1 to 6 squares back, so with a pawn on 10, one on 4 makes it flee and one
// on 3 does not. Going from 10 to 15 past an opponent on 12 gives -100. On the ring square 50 is
// four behind square 2, but on the pawn's path it comes later, hence 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveScore,
    ::testing::Values(
        ScoreCase{"yardWithSix", -1, false, 6, {}, 800}, ScoreCase{"yardWithFive", -1, false, 5, {}, 0},
        ScoreCase{"homeBeatsFleeing", 50, false, 6, {46}, 1000},
        ScoreCase{"captureOnOpenSquare", 10, false, 2, {12}, 900}, ScoreCase{"captureOnStar", 5, false, 3, {8}, 900},
        ScoreCase{"captureFromStar", 8, false, 4, {12, 10}, 900},
        ScoreCase{"fleesOpponentJustBehind", 10, false, 2, {9}, 700},
        ScoreCase{"fleesOpponentSixBehind", 10, false, 2, {4}, 700},
        ScoreCase{"ignoresOpponentSevenBehind", 10, false, 2, {3}, 500},
        ScoreCase{"fleeingBeatsReachingStar", 5, false, 3, {1}, 700}, ScoreCase{"reachesStar", 5, false, 3, {}, 600},
        ScoreCase{"starBeatsOpponentBehindIt", 5, false, 3, {6}, 600},
        ScoreCase{"walksInFrontOfOpponent", 10, false, 5, {12}, -100}, ScoreCase{"openMove", 10, false, 2, {}, 500},
        ScoreCase{"opponentAheadOfDestination", 10, false, 2, {13}, 500},
        ScoreCase{"leavesStarInFrontOfOpponent", 8, false, 4, {10}, -200},
        ScoreCase{"staysSafeOnStarFromOpponentBehind", 8, false, 4, {3}, 400},
        ScoreCase{"leavesStar", 8, false, 2, {}, 400}, ScoreCase{"leavesEntrySquare", 0, false, 3, {}, 400},
        // A joint is scored with the full roll; past the path's end nothing is read.
        ScoreCase{"jointFullRollReachesHome", 50, true, 6, {}, 1000},
        ScoreCase{"jointFullRollOneBeyondPath", 51, true, 6, {}, 500},
        ScoreCase{"jointFullRollFarBeyondPath", 54, true, 6, {}, 500},
        ScoreCase{"jointFullRollBeyondPathOpponentBehind", 52, true, 6, {48}, 700},
        // "Behind" counts along the pawn's own path, which starts at its entry square.
        ScoreCase{"squaresBeforeTheEntryAreNotBehind", 2, false, 2, {50}, 500}),
    caseName<ScoreCase>);

struct ChoiceCase {
    const char* name;
    std::vector<Spot> spots;
    std::vector<Pair> joints;
    int roll;
    // The pawn number computerPawn must return; for a joint this can be the follower.
    int chosen;  // seat 0's pawn
};

class ComputerChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ComputerChoice, TakesTheForcedOrBestScoredPawn) {
    const auto& c = GetParam();
    Board b = board(kMaster, c.spots, c.joints);
    // Opens the last six squares, so that in Master a pawn on 50 may go home with a six.
    b.hasCaptured[0] = true;
    EXPECT_EQ(computerPawn(b, 0, c.roll, legalMoves(b, 0, c.roll)), c.chosen);
}

// With a six, pawn 0 leaving the yard is worth 800, so pawn 1 wins by going from 50 to 56 for 1000
// or by capturing on 10 + 6 = 16 for 900. Pawns 1, 2 and 3 on open squares tie, and the lowest
// number is taken. In the last row pawn 3 is the main pawn, yet the answer is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputerChoice,
    ::testing::Values(
        ChoiceCase{"homeBeatsLeavingTheYard", {{0, 1, 50}, {0, 2, 56}, {0, 3, 56}}, {}, 6, 1},
        ChoiceCase{"captureBeatsLeavingTheYard", {{0, 1, 10}, {0, 2, 56}, {0, 3, 56}, {1, 0, facing(16)}}, {}, 6, 1},
        ChoiceCase{"equalScoresTakeTheFirstPawn", {{0, 0, 56}, {0, 1, 10}, {0, 2, 20}, {0, 3, 30}}, {}, 2, 1},
        ChoiceCase{
            "aMovableJointMovesItsFollower", {{0, 0, 56}, {0, 1, 56}, {0, 2, 10}, {0, 3, 10}}, {{0, 3, 2}}, 4, 2}),
    caseName<ChoiceCase>);

}  // namespace

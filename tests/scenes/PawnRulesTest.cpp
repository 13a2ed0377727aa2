// A pawn's rules as a built board shows them: it highlights exactly the moves the rules core
// allows for the pieces as they stand, and it shows an arrival (captured pawns walked to their
// yard, pawns grouped side by side, a joint's mark, a pawn home, the turn continued). The rule
// tables themselves are the core's (tests/match/RulesTest.cpp); the rows here are the ones
// whose pieces or picture differ.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.hpp"

using namespace testing_support;
using match::MyGameMode;

namespace {

// A pawn on its own seat's path index (-1 for its yard).
struct Spot {
    int seat;
    int pawn;
    int square;
};
struct Pair {
    int seat;
    int main;
    int other;
};
struct PawnRef {
    int seat;
    int pawn;
};

// The second seat's path index of seat 0's path index `i` (a track square both paths share).
int facing(int i) { return (i + 26) % 52; }

// A pass-and-play board where nothing moves unless the test makes it.
MatchSetup quietMatch(MyGameMode mode) {
    MatchSetup s;
    s.kind = Kind::PassAndPlay;
    s.mode = mode;
    s.startTurn = false;
    return s;
}

void arrange(Phone& phone, const std::vector<Spot>& spots, const std::vector<Pair>& joints = {}) {
    for (const auto& s : spots) phone.place(s.seat, s.pawn, s.square);
    for (const auto& j : joints) phone.joint(j.seat, j.main, j.other);
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---- legality ----

struct LegalityCase {
    const char* name;
    MyGameMode mode;
    std::vector<Spot> spots;  // the pawn asked is seat 0's pawn 0
    std::vector<Pair> joints;
    int roll;
    bool canEnterHome;
    bool legal;
};

class MoveLegalityRule : public ::testing::TestWithParam<LegalityCase> {};

TEST_P(MoveLegalityRule, AnswersAndHighlightsOnlyALegalMove) {
    const auto& c = GetParam();
    Phone phone(quietMatch(c.mode));
    arrange(phone, c.spots, c.joints);
    phone.setCaptured(0, c.canEnterHome);
    platform::Device::Scope scope(phone.device);
    EXPECT_EQ(phone.pawn(0, 0).CheckIfCanMove(c.roll), c.legal);
    EXPECT_EQ(phone.highlighted(0, 0), c.legal);
}

const MyGameMode kClassic = MyGameMode::Classic;
const MyGameMode kMaster = MyGameMode::Master;

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLegalityRule,
    // Highlighted and not; a joint of one's own and another seat's, and the capture flag,
    // each read from the pieces.
    ::testing::Values(
        LegalityCase{"yardWithSix", kClassic, {}, {}, 6, false, true},
        LegalityCase{"yardWithFive", kClassic, {}, {}, 5, false, false},
        LegalityCase{"jointEvenRoll", kMaster, {{0, 0, 10}}, {{0, 0, 1}}, 4, false, true},
        LegalityCase{"passesOpponentJoint", kMaster, {{0, 0, 10}, {1, 0, facing(12)}}, {{1, 0, 1}}, 4, false, false},
        LegalityCase{"masterIntoLastSixUnlocked", kMaster, {{0, 0, 45}}, {}, 6, true, true}),
    caseName<LegalityCase>);

// ---- arrival ----

struct ArrivalCase {
    const char* name;
    MyGameMode mode;
    std::vector<Spot> spots;  // the mover is seat 0's pawn 0
    int roll;
    std::vector<PawnRef> captured;
    int sideBySide;  // pawns in a row on the destination; 0: the mover stands alone or as a joint
    bool joint;      // the mover forms a joint with its own pawn there
    bool home;
};

class ArrivalRule : public ::testing::TestWithParam<ArrivalCase> {
protected:
    void SetUp() override {
        const auto& c = GetParam();
        arrange(phone, c.spots);
        phone.seat(0).homeLockObjects->setActive(true);  // shown until the seat's first capture
        destination = mover().currentPosition + c.roll;
    }
    match::LudoPawnController& mover() { return phone.pawn(0, 0); }
    match::LudoPathObjectController& square() { return *mover().path[destination]; }
    // Plays the roll with the mover (tapped when another pawn could move too) until all is still.
    void play() {
        phone.resolve(GetParam().roll);
        if (mover().button()->canBeTapped()) phone.tapPawn(0, 0);
        ASSERT_TRUE(phone.runUntil([&] { return phone.atRest(); }, 10));
    }

    Phone phone{quietMatch(GetParam().mode)};
    int destination = 0;
};

void expectInYard(Phone& phone, PawnRef r) {
    auto& p = phone.pawn(r.seat, r.pawn);
    SCOPED_TRACE("pawn " + std::to_string(r.pawn) + " of seat " + std::to_string(r.seat));
    EXPECT_EQ(p.currentPosition, -1);
    EXPECT_FALSE(p.isOnBoard);
    EXPECT_EQ(p.object().worldPosition().x, p.initPosition.x);
    EXPECT_EQ(p.object().worldPosition().y, p.initPosition.y);
}

bool listed(const std::vector<PawnRef>& refs, const Spot& s) {
    return std::any_of(refs.begin(), refs.end(), [&](PawnRef r) { return r.seat == s.seat && r.pawn == s.pawn; });
}

TEST_P(ArrivalRule, CapturesJoinsAndContinuesTheTurn) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(play());
    phone.run(0.5);  // past the hand-over of a turn without another roll

    EXPECT_EQ(mover().currentPosition, destination);
    for (auto r : c.captured) expectInYard(phone, r);
    for (const auto& s : c.spots)
        if (!listed(c.captured, s) && !(s.seat == 0 && s.pawn == 0)) {
            EXPECT_EQ(phone.pawn(s.seat, s.pawn).currentPosition, s.square);
        }
    EXPECT_EQ(square().count(), static_cast<int>(c.spots.size() - c.captured.size()));
    if (c.joint) {
        auto& other = phone.pawn(0, 1);
        EXPECT_EQ(mover().pawnInJoint, &other);
        EXPECT_EQ(other.pawnInJoint, &mover());
        EXPECT_NE(mover().mainInJoint, other.mainInJoint);
        EXPECT_TRUE(mover().pawnTopMultiple->activeSelf());
        EXPECT_TRUE(other.pawnTopMultiple->activeSelf());
    } else {
        for (auto* p : square().pawns) EXPECT_EQ(p->pawnInJoint, nullptr);
    }

    const bool captured = !c.captured.empty();
    EXPECT_EQ(phone.seat(0).canEnterHome, captured);
    EXPECT_EQ(phone.seat(0).homeLockObjects->activeSelf(), !captured);
    EXPECT_EQ(phone.seat(0).finishedPawns, c.home ? 1 : 0);
    const bool extraRoll = captured || c.home;
    EXPECT_EQ(phone.dice(0).button->interactable, extraRoll);
    EXPECT_EQ(phone.controller->currentPlayerIndex, extraRoll ? 0 : 1);
}

// `n` pawns in a row across the square, 20 / n apart, shrunk to (0.75 - 0.05 n) of their size.
void expectSideBySide(match::LudoPathObjectController& square, int n) {
    ASSERT_EQ(square.count(), n);
    const auto centre = square.object().worldPosition();
    std::vector<float> xs;
    for (auto* p : square.pawns) {
        xs.push_back(p->object().worldPosition().x);
        EXPECT_FLOAT_EQ(p->object().worldPosition().y, centre.y);
        EXPECT_NEAR(p->object().localScale().x, p->initScale.x * (0.75f - 0.05f * static_cast<float>(n)), 1e-4f);
    }
    std::sort(xs.begin(), xs.end());
    for (int i = 1; i < n; ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 20.f / static_cast<float>(n), 1e-3f);
    EXPECT_NEAR(xs.front() + xs.back(), 2 * centre.x, 1e-3f) << "the row is centred on the square";
}

TEST_P(ArrivalRule, StandsLaidOutOnceArrived) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(play());
    phone.run(0.1);  // before any hand-over lays the squares out again
    if (c.sideBySide > 0) {
        expectSideBySide(square(), c.sideBySide);
        return;
    }
    // Alone, or as a joint: on the square's own point at full size.
    const auto centre = square().object().worldPosition();
    for (auto* p : square().pawns) {
        EXPECT_FLOAT_EQ(p->object().worldPosition().x, centre.x);
        EXPECT_FLOAT_EQ(p->object().worldPosition().y, centre.y);
        EXPECT_FLOAT_EQ(p->object().localScale().x, p->initScale.x);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalRule,
    ::testing::Values(
        // Alone after a capture, two and three side by side, a joint, home.
        ArrivalCase{"captureOnOpenSquare", kClassic, {{0, 0, 10}, {1, 0, facing(12)}}, 2, {{1, 0}}, 0, false, false},
        ArrivalCase{"captureBesideOwnPawn",
                    kClassic,
                    {{0, 0, 10}, {0, 1, 12}, {1, 0, facing(12)}},
                    2,
                    {{1, 0}},
                    2,
                    false,
                    false},
        ArrivalCase{"noCaptureOnStar", kClassic, {{0, 0, 5}, {1, 0, facing(8)}}, 3, {}, 2, false, false},
        ArrivalCase{"threeOnStar", kClassic, {{0, 0, 5}, {1, 0, facing(8)}, {1, 1, facing(8)}}, 3, {}, 3, false, false},
        ArrivalCase{"ownPawnMakesJointInMaster", kMaster, {{0, 0, 10}, {0, 1, 12}}, 2, {}, 0, true, false},
        ArrivalCase{"homeWithExactCount", kClassic, {{0, 0, 52}}, 4, {}, 0, false, true}),
    caseName<ArrivalCase>);

}  // namespace

// Whole turns on headless phones in virtual time: roll, highlight, move, arrival, extra
// roll or hand-over; captures, joints, phones that only watch, and the turn clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.hpp"
#include "platform/Dialog.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"

using namespace testing_support;
using match::MyGameMode;

namespace {

// Path index on corner 2's path (the second seat of a two-seat match) of a track square.
int oppositeIndex(int track) { return (track - 26 + 52) % 52; }

// Changes nothing but the mode and leaves the rest of the setup at its defaults. The tests that
// use it rely on those defaults for a match of two seats on one phone, the second one played by
// the computer.
MatchSetup computerMatch(MyGameMode mode = MyGameMode::Classic) {
    MatchSetup s;
    s.mode = mode;
    return s;
}

TEST(TurnFlow, CaptureSendsThePawnBackBeforeTheCapturerRollsAgain) {
    Phone phone(computerMatch());
    phone.place(0, 0, 10);
    // Track square 12 is index (12 - 26 + 52) % 52 = 38 on the other seat's path. Seat 0 starts on
    // 10 and rolls 2, so both pawns meet on that square.
    phone.place(1, 0, oppositeIndex(12));
    // Taken before the roll, so that what is compared later is the number of new sounds and not
    // the total since the match began.
    const int turnSounds = phone.turnSound().playCount;
    phone.resolve(2);  // the only movable pawn goes by itself
    ASSERT_TRUE(
        phone.runUntil([&] { return phone.pawn(0, 0).currentPosition == 12 && !phone.pawn(0, 0).inMotion(); }, 2));
    auto& victim = phone.pawn(1, 0);
    EXPECT_TRUE(victim.inMotion());
    EXPECT_FALSE(phone.dice(0).button->interactable) << "the extra roll waits for the captured pawn";
    phone.run(1.0);
    EXPECT_TRUE(victim.inMotion()) << "38 steps back take about two seconds";
    ASSERT_TRUE(phone.runUntil([&] { return phone.atRest(); }, 5));
    // Index -1 is the yard, which goes together with isOnBoard being false.
    EXPECT_EQ(victim.currentPosition, -1);
    EXPECT_FALSE(victim.isOnBoard);
    EXPECT_TRUE(phone.dice(0).button->interactable);
    EXPECT_EQ(phone.turnSound().playCount, turnSounds + 1);
    EXPECT_EQ(phone.handOvers(), 0);
    // The capture also opens the way home for the capturing seat.
    EXPECT_TRUE(phone.seat(0).canEnterHome);
    auto& square = *phone.pawn(0, 0).path[12];
    EXPECT_EQ(square.pawns.size(), 1u) << "the square lists only the capturer";
}

TEST(TurnFlow, AJointTakingAJointCapturesBothAndGrantsOneRoll) {
    Phone phone(computerMatch(MyGameMode::Master));
    phone.place(0, 0, 12);
    phone.joint(0, 0, 1);
    // Square 14 is index 40 on the other path. A joint walks half the roll, so a 4 takes the pair
    // from 12 to 14 and onto the other pair.
    phone.place(1, 0, oppositeIndex(14));
    phone.joint(1, 0, 1);
    const int turnSounds = phone.turnSound().playCount;
    phone.resolve(4);  // the joint is the only choice and walks two squares
    // Both conditions are needed: the position shows that the walk has taken place, and being at
    // rest shows that the captured pawns have finished their way back as well.
    ASSERT_TRUE(phone.runUntil([&] { return phone.atRest() && phone.pawn(0, 0).currentPosition == 14; }, 6));
    for (int i : {0, 1}) {
        EXPECT_EQ(phone.pawn(1, i).currentPosition, -1);
        // The link between the captured pawns must go too, or they would still count as a pair in
        // the yard.
        EXPECT_EQ(phone.pawn(1, i).pawnInJoint, nullptr);
    }
    EXPECT_EQ(phone.turnSound().playCount, turnSounds + 1) << "two captures, one extra roll";
    EXPECT_EQ(phone.handOvers(), 0);
    auto& a = phone.pawn(0, 0);
    auto& b = phone.pawn(0, 1);
    // A joint is a pair of pointers, each pawn naming the other, so both directions are checked
    // after the walk.
    EXPECT_EQ(a.pawnInJoint, &b);
    EXPECT_EQ(b.pawnInJoint, &a);
}

// A pair starts on index "from" and moves by half of "roll"; "intact" says whether it is still a
// joint on the square it reaches.
struct JointCase {
    const char* name;
    int from;
    int roll;
    bool intact;
};

class JointMove : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointMove, EndsIntactOnOpenSquaresAndDissolvedOnStars) {
    const auto& c = GetParam();
    Phone phone(computerMatch(MyGameMode::Master));
    phone.place(0, 0, c.from);
    phone.joint(0, 0, 1);
    phone.resolve(c.roll);
    ASSERT_TRUE(phone.runUntil([&] { return phone.handOvers() > 0; }, 4));
    // The hand-over has been seen already. This extra half second gives a second one the time to
    // show, since two pawns arrive and the turn must be continued once for the pair.
    phone.run(0.5);
    auto& a = phone.pawn(0, 0);
    auto& b = phone.pawn(0, 1);
    EXPECT_EQ(a.currentPosition, c.from + c.roll / 2);
    EXPECT_EQ(b.currentPosition, c.from + c.roll / 2);
    EXPECT_EQ(a.pawnInJoint != nullptr, c.intact);
    EXPECT_EQ(b.pawnInJoint != nullptr, c.intact);
    EXPECT_EQ(a.pawnTopMultiple->activeSelf(), c.intact);
    EXPECT_EQ(b.pawnTopMultiple->activeSelf(), c.intact);
    if (c.intact) {
        // One pawn of an intact pair is the main one and the other is not. Which of them it is
        // does not matter here.
        EXPECT_NE(a.mainInJoint, b.mainInJoint);
    }
    EXPECT_EQ(phone.handOvers(), 1) << "the turn is continued once";
    // Intact or dissolved, both pawns stay listed on the square they reached.
    EXPECT_EQ(a.path[c.from + c.roll / 2]->pawns.size(), 2u);
}

// From 10 a roll of 4 ends on 12, an open square; from 6 it ends on 8, a star. The function at the
// end names each test after its case, and GoogleTest wants such names unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Squares, JointMove,
                         ::testing::Values(JointCase{"open", 10, 4, true}, JointCase{"star", 6, 4, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The delay is in seconds, counted from the moment the roll is resolved.
struct HandOverCase {
    const char* name;
    Kind kind;
    double delay;
};

class NoMovablePawn : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(NoMovablePawn, HandsOverAfterTheModesDelay) {
    const auto& c = GetParam();
    MatchSetup setup;
    setup.kind = c.kind;
    setup.seatIds =
        c.kind == Kind::Online ? std::vector<std::string>{"alice", "bob"} : std::vector<std::string>{"me", "_BOT0"};
    // Declared before the phone that gets its address, so that it is destroyed after it. It is
    // passed on for the online kind alone.
    TestRoom room;
    Phone phone(setup, c.kind == Kind::Online ? &room : nullptr);
    phone.resolve(3);  // every pawn is in its yard
    // The hand-over is pending as soon as the roll is resolved, though it has not been carried
    // out.
    EXPECT_TRUE(phone.board.board->finishTurnPending());
    // The two runs close in on the delay from both sides. For the computer match they stop at 0.28
    // s, still without a hand-over, and at 0.32 s, with one.
    phone.run(c.delay - 0.02);
    EXPECT_EQ(phone.handOvers(), 0);
    phone.run(0.04);
    EXPECT_EQ(phone.handOvers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoMovablePawn,
                         ::testing::Values(HandOverCase{"online", Kind::Online, 1.0},
                                           HandOverCase{"computer", Kind::Computer, 0.3},
                                           HandOverCase{"passAndPlay", Kind::PassAndPlay, 0.05}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// On one phone the computer's value stays in sight about a second before its pawn moves or its
// turn passes (it used to move a tenth of a second after the value showed, or at once).
TEST(TurnFlow, AComputersRollStaysInSightASecondBeforeItActs) {
    struct Case {
        const char* what;
        std::vector<int> onTheTrack;  // path indexes of the computer's pawns out of the yard
    };
    const Case cases[] = {{"one pawn to move", {5}}, {"a choice", {5, 10}}, {"nothing to move", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSetup setup = computerMatch();
        // Holds back the first turn, so that the pawns and the scripted roll are in place before
        // the computer is given its turn.
        setup.startTurn = false;
        Phone phone(setup);
        for (int i = 0; i < static_cast<int>(c.onTheTrack.size()); ++i) phone.place(1, i, c.onTheTrack[i]);
        // A 4 does not bring a pawn out of the yard, so the pawns placed on the track are the only
        // ones that can move. With none there, the turn has to pass.
        phone.script({4});
        phone.giveTurnTo(1);
        const auto& log = *phone.turns;
        // Counted after the turn has been given to seat 1, so that this change of turn cannot be
        // taken for the computer passing.
        const int turns = phone.handOvers();
        ASSERT_TRUE(phone.runUntil([&] { return !log.rollsShown.empty(); }, 3));
        const double shown = log.rollsShown.back().at;
        // Waits for whichever comes first, a move or a hand-over. The last check of the loop then
        // says which of the two it had to be.
        ASSERT_TRUE(phone.runUntil([&] { return !log.movesStarted.empty() || phone.handOvers() > turns; }, 3));
        EXPECT_NEAR(phone.device.time() - shown, 1.0, 0.05);
        EXPECT_EQ(phone.handOvers() > turns, c.onTheTrack.empty());
    }
}

TEST(TurnFlow, AThirdSixOnOnePhoneHandsOverAfterOneSecond) {
    Phone phone(computerMatch());
    phone.resolve(6);
    phone.resolve(6);
    // Two sixes leave the turn where it is; the third one in a row is what ends it.
    EXPECT_FALSE(phone.board.board->finishTurnPending());
    {
        platform::Device::Scope scope(phone.device);
        // Clears the choice offered for the second six, so that a pawn found tappable below could
        // only have been offered for the third.
        phone.board.board->Unhighlight();
    }
    phone.resolve(6);
    EXPECT_TRUE(phone.board.board->finishTurnPending());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(phone.pawn(0, i).button()->canBeTapped());
    // The two runs stop at 0.95 s and 1.05 s, either side of the one second.
    phone.run(0.95);
    EXPECT_EQ(phone.handOvers(), 0);
    phone.run(0.1);
    EXPECT_EQ(phone.handOvers(), 1);
}

struct HomeCase {
    const char* name;
    MyGameMode mode;
    bool raceOver;
};

class ReachingHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(ReachingHome, EndsTheRaceInQuickAndEarnsARollOtherwise) {
    const auto& c = GetParam();
    Phone phone(computerMatch(c.mode));
    // Gives seat 0 the capture that opens the way home, so the pawn's last steps do not depend on
    // the mode's rule about it.
    phone.setCaptured(0, true);
    // Index 54 and a roll of 2 make 56, where the pawn is home.
    phone.place(0, 0, 54);
    phone.resolve(2);
    ASSERT_TRUE(phone.runUntil([&] { return phone.atRest() && phone.pawn(0, 0).isHome(); }, 3));
    phone.run(0.1);
    EXPECT_EQ(phone.seat(0).finishedPawns, 1);
    // The comparison works both ways: first place is required in quick mode and must not have been
    // given in the other two.
    EXPECT_EQ(phone.controller->matchEnd().placeOf(0) == 1, c.raceOver);
    EXPECT_EQ(phone.controller->FinishWindowActive, c.raceOver) << "two seats: the computer is placed after";
    EXPECT_EQ(phone.dice(0).button->interactable, !c.raceOver) << "reaching home earns a roll";
    phone.resolve(2);
    EXPECT_FALSE(phone.pawn(0, 0).button()->canBeTapped()) << "a pawn at home never moves again";
}

INSTANTIATE_TEST_SUITE_P(Modes, ReachingHome,
                         ::testing::Values(HomeCase{"classic", MyGameMode::Classic, false},
                                           HomeCase{"master", MyGameMode::Master, false},
                                           HomeCase{"quick", MyGameMode::Quick, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- two phones in one room ----

struct Room {
    // The room stands before the phones because members are destroyed in reverse order and both
    // phones hold its address.
    TestRoom room;
    std::unique_ptr<Phone> a, b;
    Room() {
        MatchSetup setup;
        setup.kind = Kind::Online;
        setup.seatIds = {"alice", "bob"};
        setup.mySeat = 0;
        // The last argument is the player's number in the room: alice is 1 and bob is 2. The two
        // phones share the same seats and differ in which one is their own.
        a = std::make_unique<Phone>(setup, &room, 1);
        setup.mySeat = 1;
        b = std::make_unique<Phone>(setup, &room, 2);
    }
    // Pawns are put on each phone directly and nothing is sent, so a pawn placed on one phone
    // alone would leave the boards different from the start.
    void placeBoth(int s, int i, int index) {
        a->place(s, i, index);
        b->place(s, i, index);
    }
    void run(double seconds) {
        // The phones take turns frame by frame, which keeps their virtual clocks together while
        // messages pass between them.
        for (double t = 0; t < seconds; t += platform::Device::kDefaultFrame) {
            a->device.step();
            b->device.step();
        }
    }
    // Compares path indexes alone, so it is meant for moments when the pawns have finished
    // walking.
    bool sameBoards() {
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 4; ++i)
                if (a->pawn(s, i).currentPosition != b->pawn(s, i).currentPosition) return false;
        return true;
    }
};

TEST(TwoPhones, TheWatcherReplaysTheRollAndTheMoveWithoutActing) {
    Room r;
    r.placeBoth(0, 0, 5);
    // No roll is set for the room, so what follows has to hold for any value from 1 to 6.
    ASSERT_TRUE(r.a->tapDice(0));
    r.run(0.05);
    auto& watched = r.b->dice(0);
    EXPECT_TRUE(watched.rollPending()) << "the roll animates on the roller's dice";
    r.run(0.4);
    EXPECT_EQ(watched.steps, r.a->dice(0).steps);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.b->highlighted(0, i)) << "the watcher highlights nothing";
    // A choice is offered when a six would also let a pawn out of the yard; then pawn 0 is tapped,
    // once. On other rolls the lone pawn on the track goes by itself and the loop finds nothing to
    // tap.
    for (int i = 0; i < 4; ++i)
        if (r.a->pawn(0, i).button()->canBeTapped()) {
            r.a->tapPawn(0, 0);
            break;
        }
    r.run(3);
    EXPECT_TRUE(r.sameBoards());
    EXPECT_GT(r.a->pawn(0, 0).currentPosition, 5);
    EXPECT_FALSE(r.b->dice(0).button->interactable);
    // A six keeps the turn with alice, so the change of turn can be checked on the other values
    // only.
    if (r.a->dice(0).steps != 6) {
        EXPECT_EQ(r.a->controller->currentPlayerIndex, 1);
        EXPECT_EQ(r.b->controller->currentPlayerIndex, 1);
        EXPECT_TRUE(r.b->dice(1).button->interactable) << "bob may roll on his own phone";
    }
}

TEST(TwoPhones, AForcedMoveIsAnnouncedWithoutATap) {
    Room r;
    r.placeBoth(0, 2, 5);
    {
        platform::Device::Scope scope(r.a->device);
        // No dice is tapped in this test, so the value is put on the board by hand. Announcing the
        // roll before resolving it keeps the order that the other phone expects: first the roll,
        // then the move.
        r.a->board.board->steps = 3;
    }
    r.a->announceRoll(3);
    r.a->resolve(3);
    ASSERT_FALSE(r.a->rt->sent.empty());
    const auto& last = r.a->rt->sent.back();
    EXPECT_EQ(last.code, match::rules::PawnMoved);
    // The fields are pawn, seat and steps: pawn 2 of seat 0 goes 3 squares, from 5 to 8.
    EXPECT_EQ(std::get<std::string>(last.content), "2;0;3");
    r.run(2);
    EXPECT_EQ(r.b->pawn(0, 2).currentPosition, 8);
}

TEST(TwoPhones, MessagesThatDoNotComeFromTheSeatOrDoNotParseAreDropped) {
    Room r;
    r.placeBoth(1, 0, 5);
    platform::Device::Scope scope(r.a->device);
    auto& board = *r.a->board.board;
    // The numbers given to the phones in Room; the sender is compared with the seat that a message
    // names.
    const int alice = 1, bob = 2;
    board.OnEvent(match::rules::PawnMoved, std::string("0;1;3"), alice);  // alice moving bob's pawn
    // From here on the sender is right and the content is wrong: a field missing, a seat 7, a pawn
    // 9, steps that are no number, a number in place of text, and a dice value of 7.
    board.OnEvent(match::rules::PawnMoved, std::string("0;1"), bob);
    board.OnEvent(match::rules::PawnMoved, std::string("0;7;3"), bob);
    board.OnEvent(match::rules::PawnMoved, std::string("9;1;3"), bob);
    board.OnEvent(match::rules::PawnMoved, std::string("0;1;x"), bob);
    board.OnEvent(match::rules::PawnMoved, std::int32_t{5}, bob);
    board.OnEvent(match::rules::DiceRolled, std::string("7;1"), bob);
    // One second is long enough for a move of 3 to be finished, as the valid one at the end shows,
    // so a pawn still on 5 means that nothing was taken.
    r.a->run(1);
    EXPECT_EQ(r.a->pawn(1, 0).currentPosition, 5);
    EXPECT_FALSE(r.a->dice(1).rollPending());
    // Once it is bob's turn, his valid roll and move go through. Ending on exactly 8 also shows
    // that the bad messages were dropped and not kept back, since a kept one could have moved the
    // pawn further.
    r.a->controller->currentPlayerIndex = 1;
    r.a->controller->SetTurn();
    board.OnEvent(match::rules::DiceRolled, std::string("3;1"), bob);
    board.OnEvent(match::rules::PawnMoved, std::string("0;1;3"), bob);
    r.a->run(1);
    EXPECT_EQ(r.a->pawn(1, 0).currentPosition, 8);
}

// Another phone may be ahead: its roll waits until this phone has begun that seat's turn, and
// what it sent after a move waits until the move has been shown here.
TEST(TwoPhones, MessagesWaitUntilThisPhoneHasCaughtUpAndKeepTheirOrder) {
    Room r;
    r.placeBoth(1, 0, 5);
    platform::Device::Scope scope(r.a->device);
    auto& board = *r.a->board.board;
    const int bob = 2;
    board.OnEvent(match::rules::DiceRolled, std::string("3;1"), bob);  // alice's turn is still shown here
    board.OnEvent(match::rules::PawnMoved, std::string("0;1;3"), bob);
    bool handedOn = false;
    // The function given here may be asked more than once: Wait keeps it in line and Done removes
    // it. It must therefore change nothing before it is ready to answer Done.
    board.deliverInOrder(bob, [&] {
        if (board.seatWalking(1)) return match::LudoGameController::Delivery::Wait;
        handedOn = true;
        return match::LudoGameController::Delivery::Done;
    });
    r.a->run(1);
    EXPECT_EQ(r.a->pawn(1, 0).currentPosition, 5) << "nothing of bob's before his turn";
    // Seat 1 is not walking yet, so the function would answer Done if it were asked. It is held
    // back because the roll and the move ahead of it are still waiting.
    EXPECT_FALSE(handedOn);
    r.a->controller->currentPlayerIndex = 1;
    r.a->controller->SetTurn();
    // Long enough for the roll to be taken and the walk to begin, but too short for three squares.
    r.a->run(0.2);
    EXPECT_TRUE(r.a->pawn(1, 0).inMotion()) << "his roll and move, in order, once his turn is here";
    EXPECT_FALSE(handedOn) << "what came after the move waits for its walk";
    r.a->run(1.5);
    EXPECT_EQ(r.a->pawn(1, 0).currentPosition, 8);
    EXPECT_TRUE(handedOn);
}

TEST(TwoPhones, AWatcherShowsACaptureButDoesNotEnableTheCapturersDice) {
    Room r;
    r.placeBoth(0, 0, 10);
    r.placeBoth(1, 0, oppositeIndex(12));
    {
        platform::Device::Scope scope(r.a->device);
        // Set on alice's board alone; bob's phone has to learn the value from the announced roll.
        r.a->board.board->steps = 2;
    }
    const int watcherSounds = r.b->turnSound().playCount;
    r.a->announceRoll(2);
    r.a->resolve(2);
    r.run(4);
    EXPECT_TRUE(r.sameBoards());
    EXPECT_EQ(r.b->pawn(1, 0).currentPosition, -1);
    EXPECT_TRUE(r.a->dice(0).button->interactable) << "the capturer rolls again on his phone";
    EXPECT_FALSE(r.b->dice(0).button->interactable);
    // The sound of an extra turn belongs to the phone of the player who earned it, so the
    // watcher's count stays as it was.
    EXPECT_EQ(r.b->turnSound().playCount, watcherSounds);
}

// The room may refuse a move: then nothing moved here, the player is told, and he may choose
// again; when the room plays the turn itself its steps come instead, and his next turn's
// moves are his to ask again.
TEST(TwoPhones, AMoveTheRoomRefusesMovesNothingAndTheTurnGoesOnAsTheRoomSays) {
    TestRoom room;
    // One value for each of the first two turns, as alice rolls once in either of them.
    room.rolls = {3, 3};
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.seatIds = {"alice", "bob"};
    Phone phone(setup, &room);
    phone.place(0, 0, 5);
    // With a second pawn on the track a 3 leaves a choice, so the move waits for a tap and is not
    // made by itself.
    phone.place(0, 1, 10);
    const auto notice = [&] { return phone.controller->noticeText->get<platform::Text>()->text; };
    ASSERT_TRUE(phone.tapDice(0));
    ASSERT_TRUE(phone.runUntil([&] { return phone.highlighted(0, 0); }, 3));
    // The refusal is kept for this kind of message until it is cleared, so each move sent in the
    // meantime gets the same answer.
    room.refusing[match::rules::PawnMoved] = match::rules::Refusal::PawnCannotMove;
    ASSERT_TRUE(phone.tapPawn(0, 0));
    phone.run(0.5);
    EXPECT_EQ(phone.pawn(0, 0).currentPosition, 5) << "nothing moved";
    EXPECT_EQ(notice(), "Not now: that pawn cannot move by the roll.");
    EXPECT_TRUE(phone.highlighted(0, 0)) << "the choice is offered again";
    room.refusing.clear();
    ASSERT_TRUE(phone.tapPawn(0, 0));
    ASSERT_TRUE(phone.runUntil([&] { return phone.pawn(0, 0).currentPosition == 8 && phone.atRest(); }, 5));

    // His next turn: the room plays it (his clock ran out there) and refuses his late move.
    phone.runUntil([&] { return phone.controller->currentPlayerIndex == 1; }, 5);
    // The turn is given back to alice directly, without playing bob's.
    phone.giveTurnTo(0);
    ASSERT_TRUE(phone.tapDice(0));
    ASSERT_TRUE(phone.runUntil([&] { return phone.highlighted(0, 0); }, 3));
    room.refusing[match::rules::PawnMoved] = match::rules::Refusal::TurnPlayedByTheRoom;
    // She taps pawn 1, while the room goes on to play pawn 0. That difference shows whose choice
    // counted.
    ASSERT_TRUE(phone.tapPawn(0, 1));
    phone.run(0.2);
    EXPECT_EQ(notice(), "Your time ran out: this turn is played for you.");
    EXPECT_FALSE(phone.highlighted(0, 0)) << "the turn is the room's";
    {
        platform::Device::Scope scope(phone.device);
        // Sender 0 is neither of the players' numbers: the move comes from the room itself. Pawn 0
        // goes from 8 to 11 by the 3 that was rolled.
        phone.board.board->OnEvent(match::rules::PawnMoved, std::string("0;0;3"), 0);
    }
    ASSERT_TRUE(phone.runUntil([&] { return phone.pawn(0, 0).currentPosition == 11 && phone.atRest(); }, 5))
        << "the room's move for him is shown";
    {
        platform::Device::Scope scope(phone.device);
        // The content is the seat whose turn is over, here seat 0, so the turn goes to seat 1.
        phone.controller->OnEvent({match::rules::TurnPassed, std::int32_t{0}, 0});
    }
    phone.run(0.2);
    EXPECT_EQ(phone.controller->currentPlayerIndex, 1);
    room.refusing.clear();
    // Pawn 1 is still on 10, as its refused move changed nothing, and a 4 brings it to 14. A turn
    // taken over by the room must leave no mark that would block this tap.
    room.rolls = {4};
    phone.giveTurnTo(0);
    ASSERT_TRUE(phone.tapDice(0));
    ASSERT_TRUE(phone.runUntil([&] { return phone.highlighted(0, 1); }, 3));
    ASSERT_TRUE(phone.tapPawn(0, 1));
    EXPECT_TRUE(phone.runUntil([&] { return phone.pawn(0, 1).currentPosition == 14; }, 5))
        << "his own move is his to ask again";
}

// ---- the turn clock ----

TEST(TurnClock, AnIdleTurnSoundsTheAlarmThenRollsByItself) {
    Phone phone(computerMatch());
    auto& clock = phone.clock(0);
    // A turn lasts 20 seconds. This stops just before the last one begins, the next run goes to
    // 19.1 s, and the third to 20.05 s, just after the time has run out.
    phone.run(18.9);
    EXPECT_FALSE(clock.audioSources[0]->playing);
    phone.run(0.2);
    EXPECT_TRUE(clock.audioSources[0]->playing) << "the last second sounds";
    EXPECT_EQ(clock.turnCount, 0) << "the last second warns; only running out is a miss";
    EXPECT_TRUE(phone.dice(0).button->interactable);
    phone.run(0.95);
    EXPECT_EQ(clock.playerchnaceLeft->text, "Missed 1 of 5");
    EXPECT_FALSE(phone.dice(0).button->interactable) << "the dice has rolled by itself";
    EXPECT_TRUE(phone.runUntil([&] { return phone.controller->currentPlayerIndex == 1; }, 3)) << "the turn passes on";
}

TEST(TurnClock, FiveMissesOfTheLocalClockLeaveTheMatch) {
    Phone phone(computerMatch());
    std::vector<std::string> misses;
    const int sink = platform::Log::addSink([&](platform::LogLevel, std::string_view, std::string_view line) {
        // Looking for the last match at or before position 0 is a test for the beginning of the
        // line, so other log lines are passed over.
        if (line.rfind("TurnCount", 0) == 0) misses.emplace_back(line);
    });
    // Five turns of 20 seconds are 100 at the least; the limit leaves room for the computer's
    // turns and for clocks refilled by sixes. It is virtual time.
    const bool left =
        phone.runUntil([&] { return phone.device.activeScene() != scenes::GameSceneBuilder::kName; }, 400);
    // Removed before the first assertion, because a failed ASSERT returns at once and the sink
    // refers to a local list.
    platform::Log::removeSink(sink);
    ASSERT_TRUE(left) << "the match was never left";
    ASSERT_FALSE(misses.empty());
    EXPECT_EQ(misses.back(), "TurnCount5");
    const auto& starts = phone.turns->turnStarts;
    // The list holds the seat of each turn that began, so this counts the turns of seat 0.
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 0), 5)
        << "five whole turns missed, however many automatic sixes refilled the clock within them";
    phone.device.step();
    const auto* dialog = phone.device.findPath("MenuScene/Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_NE(dialog->get<platform::Dialog>()->text().find("missed 5 turns"), std::string::npos)
        << "the menu tells the player why";
}

// The first miss may be a slip; from the second on the player is warned, across the board, how
// many more take him out. Another seat's misses warn nobody here.
TEST(TurnClock, FromTheSecondOwnMissAWarningSaysWhenThePlayerIsTakenOut) {
    Phone phone(computerMatch());
    auto& warning = *phone.controller->missWarning;
    const auto text = [&] { return phone.controller->missWarningText->get<platform::Text>()->text; };
    // Waits for the count and not for a number of seconds, since sixes and the computer's turns
    // make the time between two misses vary.
    ASSERT_TRUE(phone.runUntil([&] { return phone.clock(0).turnCount == 1; }, 25));
    phone.run(1);
    EXPECT_FALSE(warning.activeSelf()) << "no warning at the first miss";
    ASSERT_TRUE(phone.runUntil([&] { return phone.clock(0).turnCount == 2; }, 40));
    phone.run(0.02);
    EXPECT_TRUE(warning.activeSelf());
    EXPECT_EQ(text(), "2 of 5 missed turns: you will be taken out after 5");
    EXPECT_TRUE(phone.runUntil([&] { return !warning.activeSelf(); }, 5)) << "it goes after a few seconds";
    ASSERT_TRUE(phone.runUntil([&] { return phone.clock(0).turnCount == 4; }, 80));
    phone.run(0.02);
    EXPECT_EQ(text(), "4 of 5 missed turns: you will be taken out after 5");

    TestRoom room;
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.seatIds = {"alice", "bob"};
    setup.firstSeat = 1;  // bob's phone is silent
    Phone watcher(setup, &room);
    // The next miss makes 3, which would bring up the warning if this were the player's own seat.
    watcher.clock(1).turnCount = 2;
    watcher.run(21.5);
    EXPECT_EQ(watcher.clock(1).turnCount, 3);
    EXPECT_FALSE(watcher.controller->missWarning->activeSelf()) << "bob's misses are not alice's to be warned of";
}

// Rolling and moving with a moment to spare refills the clock each time; that is one turn
// played in time, not a miss for every last second it came close to.
TEST(TurnClock, APlayerWhoActsInTheLastSecondMissesNothing) {
    TestRoom room;
    room.rolls = {6, 6, 3};  // a six, another, then a three: three rolls and their moves in one turn
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.seatIds = {"alice", "bob"};
    Phone phone(setup, &room);
    phone.place(0, 0, 5);
    phone.place(0, 1, 10);  // every roll leaves a choice to make
    int actions = 0;
    // The limit of 12 ends the loop if the turn should not pass on. Three rolls and three moves
    // are what it takes when all goes well.
    for (; actions < 12 && phone.controller->currentPlayerIndex == 0; ++actions) {
        // Inside the last second of the 20, when the alarm has begun but the time has not run out.
        // Without a refill after each action, the second wait would go past the end.
        phone.run(19.4);
        if (phone.dice(0).button->interactable) {
            ASSERT_TRUE(phone.tapDice(0));
            // The second condition covers a roll that ends the turn without offering a choice.
            ASSERT_TRUE(phone.runUntil(
                [&] { return phone.highlighted(0, 0) || phone.controller->currentPlayerIndex != 0; }, 3));
        } else {
            ASSERT_TRUE(phone.tapPawn(0, phone.highlighted(0, 0) ? 0 : 1));
            // The move walks once the room has taken it.
            ASSERT_TRUE(phone.runUntil([&] { return !phone.board.board->moveAwaitsRoom() && phone.atRest(); }, 10));
            phone.run(0.5);
        }
    }
    EXPECT_GE(actions, 2) << "a roll and a move at least";
    EXPECT_NE(phone.controller->currentPlayerIndex, 0) << "the turn was played to its end";
    // Acting after the alarm is still in time, so none of the close calls is counted.
    EXPECT_EQ(phone.clock(0).turnCount, 0);
    EXPECT_EQ(phone.device.activeScene(), scenes::GameSceneBuilder::kName) << "still in the match";
}

// However late in his turn a player rolls a six, his highlighted choice waits a whole clock for
// his tap before anything plays it for him: on one phone the clock used to run on from the turn's
// start, so a six rolled at 17 s left three seconds to choose.
TEST(TurnClock, AHighlightedChoiceWaitsAWholeClockHoweverLateTheRoll) {
    for (const Kind kind : {Kind::Computer, Kind::PassAndPlay, Kind::Online}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TestRoom room;
        room.rolls = {6};
        MatchSetup setup;
        setup.kind = kind;
        if (kind == Kind::Online) setup.seatIds = {"alice", "bob"};
        Phone phone(setup, kind == Kind::Online ? &room : nullptr);
        phone.place(0, 0, 5);
        phone.place(0, 1, 10);
        phone.run(17);
        auto& dice = phone.dice(0).personDice;  // on one phone the dice's own guarantee of a six
        // On one phone the room's list of rolls is not used, so the dice is brought to the point
        // where it must give a six. The check on its steps below holds for both ways of getting
        // there.
        dice.rollsSinceSix = dice.forcedSixAfter;
        ASSERT_TRUE(phone.tapDice(0));
        ASSERT_TRUE(phone.runUntil([&] { return phone.highlighted(0, 0) && phone.highlighted(0, 1); }, 3));
        ASSERT_EQ(phone.dice(0).steps, 6);
        const double highlighted = phone.device.time();
        ASSERT_TRUE(phone.runUntil([&] { return !phone.turns->movesStarted.empty(); }, 40));
        const double waited = phone.device.time() - highlighted;
        // Had the clock run on from the start of the turn, the wait would be under 3 seconds.
        EXPECT_GE(waited, 20.0) << "a whole turn clock to choose";
        EXPECT_LT(waited, 22.0) << "then the clock plays the six for him";
        // Rolling in time is not enough: leaving the choice to the clock counts as a miss.
        EXPECT_EQ(phone.clock(0).turnCount, 1);
    }
}

// Online the room plays a silent player's turn: another phone's clock for him only shows it.
TEST(TurnClock, AnotherSeatsClockTakesNothingOverAndNeverMakesTheLocalPlayerLeave) {
    TestRoom room;
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.seatIds = {"alice", "bob"};
    setup.firstSeat = 1;  // bob's phone is silent
    Phone phone(setup, &room);
    // One more miss brings bob to 5, the number at which a player is taken out on his own phone.
    phone.clock(1).turnCount = 4;  // bob has missed four turns already
    phone.run(21.5);
    EXPECT_EQ(phone.clock(1).turnCount, 5);
    const auto takeovers = std::count_if(phone.rt->sent.begin(), phone.rt->sent.end(), [](const auto& e) {
        // The content can hold several types, so it is checked for a number before it is read;
        // std::get throws on another type. The number is the seat whose turn is passed on, and 1
        // is bob's.
        return e.code == match::rules::TurnPassed && std::get_if<std::int32_t>(&e.content) &&
               std::get<std::int32_t>(e.content) == 1;
    });
    EXPECT_EQ(takeovers, 0) << "nobody hands on another seat's turn";
    EXPECT_EQ(phone.device.activeScene(), scenes::GameSceneBuilder::kName) << "still in the match";
}

}  // namespace

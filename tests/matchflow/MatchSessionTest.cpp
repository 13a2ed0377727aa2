// The running match without a scene: what the session emits, in order, for the rolls, moves,
// refusals and leavers it is given, on one phone and as the room relays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "match/rules/MatchEvents.hpp"
#include "matchflow/MatchSession.hpp"
#include "platform/Log.hpp"

namespace {

namespace rules = match::rules;
using matchflow::MatchSession;
using platform::cat;
using Refusal = rules::Refusal;

// The session's events and what it asked the room, as one transcript.
struct Transcript : match::MatchObserver {
    // Observer callbacks and the requests sent to the room are appended to this one list, so a
    // comparison also checks how the two interleave.
    std::vector<std::string> lines;

    void seated() override { lines.push_back("seated"); }
    void turnStarted(int seat) override { lines.push_back(cat("turn ", seat)); }
    void rollShown(int seat, int value) override { lines.push_back(cat("roll ", seat, " ", value)); }
    // Writes seat.pawn and then from>to, so "move 0.2 -1>0 again" is seat 0 bringing pawn 2 from
    // -1 to 0 and rolling again. Captures are named only when there are some.
    void moveApplied(const rules::Outcome& o) override {
        std::string line = cat("move ", o.move.seat, ".", o.move.pawn, " ", o.from, ">", o.to);
        if (o.captures) line += cat(" captures ", o.captures);
        if (o.extraRoll) line += " again";
        lines.push_back(line);
    }
    void seatLeft(int seat) override { lines.push_back(cat("left ", seat)); }
    void seatFinished(int seat, int place) override { lines.push_back(cat("finished ", seat, " ", place)); }
    // Seats are listed in finishing order. A seat that left is not among them: when seat 1 of two
    // leaves, the line is "ended 0".
    void matchEnded(const std::vector<int>& order) override {
        std::string line = "ended";
        for (int seat : order) line += cat(" ", seat);
        lines.push_back(line);
    }
    // Seat -1 appears when a refusal cannot be tied to a seat, as with an unreadable message.
    void refused(int seat, Refusal refusal) override {
        lines.push_back(cat("refused ", seat, ": ", rules::describe(refusal)));
    }
    // Forgets what was told so far: a case checks only what its own steps cause.
    void clear() { lines.clear(); }
};

// Rolls and moves travel as strings, a passed turn as a bare 32-bit integer; other content gives
// an empty text.
std::string text(const platform::EventContent& content) {
    if (const auto* s = std::get_if<std::string>(&content)) return *s;
    if (const auto* n = std::get_if<std::int32_t>(&content)) return std::to_string(*n);
    return "";
}

struct Online {
    // Must stay declared before session, which is constructed with a reference to it and may write
    // to it through sendToRoom.
    Transcript seen;
    MatchSession session;

    // Alice (this phone, seat 0) and Bob (seat 1), or four with Carol and Dave; seat 0 starts.
    explicit Online(int seats = 2, match::MyGameMode mode = match::MyGameMode::Classic)
        : session(setup(seats, mode), seen) {
        // Beginning emits lines of its own, such as "seated" and the first turn; they are dropped
        // so that a case lists only what its steps cause.
        session.begin();
        seen.clear();
    }
    MatchSession::Setup setup(int seats, match::MyGameMode mode) {
        MatchSession::Setup s;
        s.config.mode = mode;
        // The ids are deliberately not in seat order: the session seats players by sorted id, so
        // alice gets seat 0 whatever her place in this list.
        s.ids = {"bob", "alice"};
        if (seats == 4) s.ids = {"dave", "bob", "carol", "alice"};
        s.localId = "alice";
        s.authority = MatchSession::Authority::Room;
        // Captures this, so an Online must not be copied or moved. The request is only written
        // down and nothing answers it; a case has to relay the room's reply itself.
        s.sendToRoom = [this](int code, const platform::EventContent& content) {
            seen.lines.push_back(cat("ask ", code, " ", text(content)));
        };
        return s;
    }
    // An empty sender stands for the room itself, which may speak for any seat; a name stands for
    // that player's phone.
    void relay(int code, platform::EventContent content, std::string sender) {
        session.roomMessage({code, std::move(content), std::move(sender)});
    }
    void rolled(int seat, int value, const std::string& sender) {
        relay(rules::DiceRolled, rules::encode(rules::RollMessage{value, seat}), sender);
    }
    // The message puts the pawn before the seat, unlike this helper's parameters. Pawn 1 of seat 0
    // with a 4 is encoded as "1;0;4".
    void moved(int seat, int pawn, int roll, const std::string& sender) {
        relay(rules::PawnMoved, rules::encode(rules::MoveMessage{pawn, seat, roll}), sender);
    }
    void passed(int seat, const std::string& sender) { relay(rules::TurnPassed, std::int32_t{seat}, sender); }
};

using Lines = std::vector<std::string>;

TEST(MatchSession, OnlineItAsksTheRoomAndAppliesWhatTheRoomRelaysInOrder) {
    const std::string notYours = cat("refused 1: ", rules::describe(Refusal::NotTheSendersSeat));
    struct Case {
        const char* what;
        std::function<void(Online&)> steps;
        Lines seen;
    };
    const Case cases[] = {
        {"a roll that moves nothing: this phone hands its turn on, then the other seat's begins",
         [](Online& o) {
             // roll() only asks, with value 0 in "0;0", since the room supplies the number. No
             // pawn is out, so the relayed 3 has no move and the session asks to pass by itself,
             // but the turn changes only when the pass is relayed.
             o.session.roll(0);
             o.rolled(0, 3, "alice");
             o.passed(0, "alice");
         },
         {"ask 50 0;0", "roll 0 3", "ask 172 0", "turn 1"}},
        {"a six and a tapped pawn: the move is asked, shown once relayed, and the six rolls again",
         [](Online& o) {
             // A six lets more than one pawn come out, so the session waits for a tap. The tap
             // yields a request, and the pawn moves only when the room relays the move.
             o.rolled(0, 6, "");
             o.session.choosePawn(0, 2);
             o.moved(0, 2, 6, "alice");
         },
         {"roll 0 6", "ask 51 2;0;6", "move 0.2 -1>0 again"}},
        {"a pawn with no choice is asked for without a tap",
         [](Online& o) {
             // The six is followed by a relayed move without a tap, hence no request for it. With
             // pawn 1 alone in play, the 4 has a single legal move and the session asks for it at
             // once.
             o.rolled(0, 6, "");
             o.moved(0, 1, 6, "alice");
             o.rolled(0, 4, "");
         },
         {"roll 0 6", "move 0.1 -1>0 again", "roll 0 4", "ask 51 1;0;4"}},
        {"the other phone's steps, relayed, need nothing from this phone",
         [](Online& o) {
             // Seat 0 is this phone's own, so its pass is still asked for. Bob's six brings no
             // request, although it leaves a choice of pawns.
             o.rolled(0, 2, "");
             o.passed(0, "");
             o.rolled(1, 6, "bob");
             o.moved(1, 0, 6, "bob");
         },
         {"roll 0 2", "ask 172 0", "turn 1", "roll 1 6", "move 1.0 -1>0 again"}},
        {"a phone speaks only for its own seat; the room for any",
         [](Online& o) { o.rolled(0, 5, "bob"); },
         {cat("refused 0: ", rules::describe(Refusal::NotTheSendersSeat))}},
        {"a roll out of turn, out of range, or unreadable changes nothing",
         [](Online& o) {
             // The first four messages fail in different ways: wrong seat, value above six, text
             // that does not parse, and a string where an integer is due. The last roll is then
             // accepted as seat 0's first, which shows that the state was left alone.
             o.rolled(1, 3, "bob");
             o.rolled(0, 7, "");
             o.relay(rules::DiceRolled, std::string("six;0"), "");
             o.relay(rules::TurnPassed, std::string("0"), "");
             o.rolled(0, 1, "");
         },
         {cat("refused 1: ", rules::describe(Refusal::NotThatSeatsTurn)),
          cat("refused 0: ", rules::describe(Refusal::RollOutOfRange)),
          cat("refused -1: ", rules::describe(Refusal::MalformedMessage)),
          cat("refused -1: ", rules::describe(Refusal::MalformedMessage)), "roll 0 1", "ask 172 0"}},
        {"this phone may not play the other seat, move before rolling, or ask twice",
         [](Online& o) {
             // Seat 1 is neither this phone's nor on turn, and the refusal names the ownership.
             // The second roll for seat 0 is refused because the first request is still
             // unanswered.
             o.session.roll(1);
             o.session.choosePawn(0, 0);
             o.session.roll(0);
             o.session.roll(0);
         },
         {notYours, cat("refused 0: ", rules::describe(Refusal::NotWaitingForAMove)), "ask 50 0;0",
          cat("refused 0: ", rules::describe(Refusal::NotWaitingForARoll))}},
        {"a move the roll cannot make is refused, relayed or tapped",
         [](Online& o) {
             // A 5 is not the roll that was shown, and pawns 7 and 9 do not exist. The tapped pawn
             // 9 is refused on the phone, so no "ask 51" line appears.
             o.rolled(0, 6, "");
             o.moved(0, 0, 5, "alice");
             o.moved(0, 7, 6, "alice");
             o.session.choosePawn(0, 9);
         },
         {"roll 0 6", cat("refused 0: ", rules::describe(Refusal::NotTheLastRoll)),
          cat("refused 0: ", rules::describe(Refusal::NoSuchPawn)),
          cat("refused 0: ", rules::describe(Refusal::NoSuchPawn))}},
        {"a refused request may be asked again",
         [](Online& o) {
             // The refusal ends the pending request. Without it, the second roll would be turned
             // down as NotWaitingForARoll, as in the case of asking twice.
             o.session.roll(0);
             o.session.roomRefused(rules::DiceRolled, Refusal::TurnPlayedByTheRoom);
             o.session.roll(0);
         },
         {"ask 50 0;0", cat("refused 0: ", rules::describe(Refusal::TurnPlayedByTheRoom)), "ask 50 0;0"}},
        {"the room takes a silent player out: the last one racing wins",
         [](Online& o) {
             // Bob's phone may not report a timeout even for its own seat; the room may. One seat
             // remains after that, so the match ends, and the six relayed afterwards leaves no
             // line at all.
             o.relay(rules::SeatTimedOut, std::int32_t{1}, "bob");
             o.relay(rules::SeatTimedOut, std::int32_t{1}, "");
             o.rolled(0, 6, "");
         },
         {notYours, "left 1", "ended 0"}},
        {"a clock run out online is only counted: the room plays the turn",
         [](Online& o) {
             // The timeout of seat 0 adds no line, neither a move nor a request. Seat 1 is not on
             // turn, so its timeout is refused.
             o.session.timeOut(0);
             o.session.timeOut(1);
         },
         {cat("refused 1: ", rules::describe(Refusal::NotThatSeatsTurn))}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh match, so a turn or pending request left by one cannot reach the
        // next.
        Online online;
        c.steps(online);
        EXPECT_EQ(online.seen.lines, c.seen) << c.what;
    }
}

TEST(MatchSession, OnlineMessagesThatCameBeforeTheMatchBeganAreAppliedInTheirOrder) {
    Transcript seen;
    // Set up by hand because Online begins its match in the constructor, and this test needs the
    // time before begin().
    MatchSession::Setup setup;
    setup.ids = {"alice", "bob"};
    setup.localId = "bob";
    setup.authority = MatchSession::Authority::Room;
    setup.sendToRoom = [&](int code, const platform::EventContent& content) {
        seen.lines.push_back(cat("ask ", code, " ", text(content)));
    };
    MatchSession session(setup, seen);
    // Held back until begin(), which first emits the seating and the opening turn and then applies
    // the messages in arrival order. This phone is seat 1, so passing seat 0's turn asks nothing
    // of the room.
    session.roomMessage({rules::DiceRolled, rules::encode(rules::RollMessage{4, 0}), "alice"});
    session.roomMessage({rules::TurnPassed, std::int32_t{0}, "alice"});
    EXPECT_TRUE(seen.lines.empty());
    session.begin();
    EXPECT_EQ(seen.lines, (Lines{"seated", "turn 0", "roll 0 4", "turn 1"}));
    EXPECT_EQ(session.missedTurns(1), 0);
}

TEST(MatchSession, FourSeatsOnlineALeaverOutOfTurnKeepsTheTurnAndTheCurrentOneHandsItOn) {
    Online four(4);
    four.rolled(0, 3, "");
    four.passed(0, "alice");
    four.relay(rules::SeatTimedOut, std::int32_t{3}, "");  // not its turn: seat 1 keeps it
    four.relay(rules::SeatTimedOut, std::int32_t{1}, "");  // its turn: seat 2's begins
    EXPECT_EQ(four.seen.lines, (Lines{"roll 0 3", "ask 172 0", "turn 1", "left 3", "left 1", "turn 2"}));
    four.seen.clear();
    // The seat on turn leaves and only seat 0 remains, so the match ends instead of a new turn
    // starting. Places count from 1.
    four.relay(rules::SeatTimedOut, std::int32_t{2}, "");
    EXPECT_EQ(four.seen.lines, (Lines{"left 2", "ended 0"}));
    EXPECT_TRUE(four.session.over());
    EXPECT_EQ(four.session.result().placeOf(0), 1);
}

// ---- on one phone ----

struct OnePhone {
    // Declared before session for the same reason as in Online: the session is built with a
    // reference to it.
    Transcript seen;
    MatchSession session;

    OnePhone(std::vector<std::string> ids, std::uint64_t seed, std::vector<int> script = {})
        : session(setup(std::move(ids), seed, std::move(script)), seen) {}
    // Authority and sendToRoom keep their defaults, so the session decides rolls and moves itself.
    // Dice come from the seed, except that a script, when given, sets the computer's values.
    static MatchSession::Setup setup(std::vector<std::string> ids, std::uint64_t seed, std::vector<int> script) {
        MatchSession::Setup s;
        s.config.mode = match::MyGameMode::Quick;
        s.config.botDiceValues = std::move(script);
        s.ids = std::move(ids);
        s.localId = "me";
        s.diceSeed = seed;
        return s;
    }

    // Plays the person's seats to the end: a roll when it may, else the first movable pawn.
    void playOut() {
        // The step limit keeps a match that does not end from hanging the test; callers check
        // over() afterwards. The seat is read afresh each round, because a roll or move can hand
        // the turn on and let computer seats play inside the same call.
        for (int steps = 0; !session.over() && steps < 20000; ++steps) {
            const int seat = session.currentSeat();
            if (session.referee().phase() == rules::MatchReferee::Phase::AwaitingMove) {
                // This phase is reached only when the player has a choice, so there is a first
                // movable pawn to take.
                session.choosePawn(seat, session.movable().pawn(0));
            } else {
                session.roll(seat);
            }
        }
    }
};

TEST(MatchSession, OnOnePhoneTheComputerPlaysItsWholeTurnAtOnceFromItsScript) {
    const std::vector<int> script{6, 6, 2, 5, 1, 3, 4};
    OnePhone phone({"me", rules::computerSeatId(0)}, 7, script);
    phone.session.begin();  // the computer's seat ("_BOT0") sorts first and starts
    // begin() returns only after the computer's turn is finished, so its rolls already stand
    // between the first two lines and the last.
    ASSERT_GE(phone.seen.lines.size(), 3u);
    EXPECT_EQ(phone.seen.lines[0], "seated");
    EXPECT_EQ(phone.seen.lines[1], "turn 0");
    EXPECT_EQ(phone.seen.lines.back(), "turn 1") << "the person's turn waits for his tap";
    phone.playOut();
    ASSERT_TRUE(phone.session.over());
    EXPECT_EQ(std::count_if(phone.seen.lines.begin(), phone.seen.lines.end(),
                            [](const std::string& l) { return l.rfind("ended", 0) == 0; }),
              1);
    std::vector<int> computerRolls;
    // "roll 0 " is seven characters long, so the rest of the line is the value; "roll 0 6" gives
    // 6.
    for (const auto& line : phone.seen.lines)
        if (line.rfind("roll 0 ", 0) == 0) computerRolls.push_back(std::stoi(line.substr(7)));
    // The match must need more rolls than the script holds, or starting over would go untested:
    // roll 7 takes script[0] again, a 6.
    ASSERT_GT(computerRolls.size(), script.size());
    for (std::size_t i = 0; i < computerRolls.size(); ++i)
        ASSERT_EQ(computerRolls[i], script[i % script.size()]) << "roll " << i << " of the script, round and round";
    for (const auto& line : phone.seen.lines) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

TEST(MatchSession, OnOnePhoneASeedReplaysTheMatchAndADifferentOneDoesNot) {
    // playOut always picks the first movable pawn, so two transcripts can differ only through the
    // dice.
    const auto transcript = [](std::uint64_t seed) {
        OnePhone phone({"me", "you", "them", "us"}, seed);  // passed round: every seat a person
        phone.session.begin();
        phone.playOut();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns one.
        EXPECT_TRUE(phone.session.over());
        return phone.seen.lines;
    };
    EXPECT_EQ(transcript(11), transcript(11));
    EXPECT_NE(transcript(11), transcript(12));
}

TEST(MatchSession, OnOnePhoneAClockRunOutPlaysTheTurnAndAPersonWhoOnlyWaitsStillSeesTheMatchEnd) {
    OnePhone phone({"me", rules::computerSeatId(0)}, 3);
    phone.session.begin();
    int misses = 0;
    // Each call plays the person's turn and then the computer's, so seat 1 is current again unless
    // the match is over. That is why the number of calls equals the misses of seat 1, while seat 0
    // has none.
    for (; !phone.session.over() && misses < 20000; ++misses) phone.session.timeOut(phone.session.currentSeat());
    EXPECT_TRUE(phone.session.over());
    EXPECT_EQ(phone.session.missedTurns(1), misses);
    EXPECT_EQ(phone.session.missedTurns(0), 0);
    phone.seen.clear();
    phone.session.timeOut(1);
    phone.session.roll(1);
    EXPECT_EQ(phone.seen.lines, (Lines{cat("refused 1: ", rules::describe(Refusal::MatchOver)),
                                       cat("refused 1: ", rules::describe(Refusal::MatchOver))}));
}

TEST(MatchSession, OnOnePhoneTurnsAreTakenInOrderAndTheRoomHasNoSay) {
    OnePhone phone({"me", "you"}, 5);
    // Rolling before begin() must not disturb the match that follows; the lines it may cause are
    // cleared below.
    phone.session.roll(0);
    phone.session.begin();
    phone.seen.clear();
    // With two seats numbered 0 and 1, subtracting from 1 gives the one not on turn.
    const int other = 1 - phone.session.currentSeat();
    phone.session.roll(other);
    phone.session.choosePawn(phone.session.currentSeat(), 0);
    // The empty sender speaks as the room, which online would be obeyed; here it is refused with
    // seat -1.
    phone.session.roomMessage({rules::DiceRolled, rules::encode(rules::RollMessage{6, 0}), ""});
    phone.session.timeOut(other);
    // Read after the refused calls, so the expected lines hold only if none of them moved the turn
    // on.
    const int current = phone.session.currentSeat();
    EXPECT_EQ(phone.seen.lines, (Lines{cat("refused ", other, ": ", rules::describe(Refusal::NotThatSeatsTurn)),
                                       cat("refused ", current, ": ", rules::describe(Refusal::NotWaitingForAMove)),
                                       cat("refused -1: ", rules::describe(Refusal::NotTheSendersSeat)),
                                       cat("refused ", other, ": ", rules::describe(Refusal::NotThatSeatsTurn))}));
}

TEST(MatchSession, OnOnePhoneThePersonLeavingLetsTheComputersPlayTheMatchOut) {
    OnePhone phone({"me", rules::computerSeatId(0), rules::computerSeatId(1), rules::computerSeatId(2)}, 9);
    phone.session.begin();
    const int me = phone.session.seating().localSeat();
    ASSERT_EQ(phone.session.currentSeat(), me);
    phone.seen.clear();
    // The call returns only when the computers have finished, so the transcript runs from the
    // leaver's line to the end of the match.
    phone.session.leave(me);
    ASSERT_FALSE(phone.seen.lines.empty());
    EXPECT_EQ(phone.seen.lines.front(), cat("left ", me));
    EXPECT_EQ(phone.seen.lines.back().rfind("ended", 0), 0u);
    EXPECT_TRUE(phone.session.over());
    EXPECT_EQ(phone.session.result().placeOf(me), 0) << "a leaver takes no place";
}

TEST(MatchSession, ATableOfThreeOrOfOnePlayerTwiceIsRefusedAtTheStart) {
    Transcript seen;
    // Three players do not make a table, though two and four do. The repeated id would give one
    // player two seats. Both are refused in the constructor, before begin() could be called.
    for (const auto& ids : {std::vector<std::string>{"a", "b", "c"}, std::vector<std::string>{"a", "a"}}) {
        MatchSession::Setup setup;
        setup.ids = ids;
        setup.localId = "a";
        EXPECT_THROW(MatchSession(setup, seen), std::invalid_argument);
    }
}

}  // namespace

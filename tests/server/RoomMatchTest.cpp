// The room is its match's one authority: it draws every die (provably: committed before the
// first roll, revealed at the end), refuses to its sender what the rules or the seat do not
// allow, plays a silent player's turn on its own clock and takes him out after five, plays the
// computer seats only when its master, the operator and the wait allow them, fixes what the
// match depends on, and waits for its payers' fees before the first roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "RoomFixture.hpp"
#include "match/rules/ComputerLevel.hpp"
#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "platform/Random.hpp"
#include "platform/fairdice/FairDraws.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

namespace rules = match::rules;
using Phase = rules::MatchReferee::Phase;
using platform::Audience;
using server::PeerId;
using testing_support::describeAll;
using testing_support::Lines;

// The same bytes on each run (3, 10, 17, ...) make the rolls repeatable and let a test work out
// for itself what the room must draw. The cast keeps the low eight bits.
platform::FairDraws::Seed fixedSeed() {
    platform::FairDraws::Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return seed;
}

// Whether the rolls of a command log are what the revealed seed and the phones' seeds draw.
int agreeing(const server::MatchResult& result) {
    // A seed that cannot be read gives -1, which no caller can mistake for a number of agreeing
    // rolls.
    const auto seed = platform::FairDraws::seedFromHex(result.seed);
    if (!seed) return -1;
    // The dice are told for each seat whether a person or a computer rolls, so the kinds must
    // stand in seat order and come from the result itself.
    std::vector<rules::DiceKind> kinds;
    for (const auto& s : result.seats)
        kinds.push_back(rules::isComputerSeatId(s.playerId) ? rules::DiceKind::Computer : rules::DiceKind::Person);
    // Replays the logged rolls: roll number n is drawn again from the revealed seed, the phones'
    // joined seeds and n, and compared with the logged value. The whole log checks when the count
    // equals the number of rolls.
    return rules::agreeingRolls(rules::MatchDice(kinds, result.computerHard),
                                server::RoomMatch::rollsOf(result.commandLog),
                                [&](std::uint64_t n) { return platform::FairDraws(*seed, result.seeds, n); });
}

// Calls a RoomService directly, without a network. Tests move its time with advanceClock, which
// takes a point in time and not a span, and read what each phone was sent through heardBy. The
// defaults here are a known seed, no grace, and computer seats allowed after 60 s.
class RoomAuthority : public ::testing::Test {
protected:
    RoomAuthority() {
        rooms.setSeedSource(&fixedSeed);
        // One match can report more than once, for example when a first winner is placed while
        // others still play, so tests read the end of a match from results.back().
        rooms.setResultNotifier([this](const server::MatchResult& r) { results.push_back(r); });
        server::RoomPolicy policy;
        policy.turnGraceSeconds = 0;  // a silent player's turn is the room's after exactly his 20 s
        policy.computerSeats = true;
        policy.computerWaitSeconds = 60;
        rooms.setPolicy(policy);
    }
    // The first to name a room creates it and becomes its master, actor 1. Whoever names it later
    // joins, and the options given then are ignored, so only the first call needs them.
    PeerId join(const std::string& nickname, const std::string& room, server::RoomOptions options = {}) {
        const PeerId peer = *rooms.connect(nickname);
        peers[nickname] = peer;
        if (!rooms.hasRoom(room)) {
            rooms.createRoom(peer, room, std::move(options));
        } else {
            rooms.joinRoom(peer, room);
        }
        return peer;
    }
    // The rule set name is the mode plus the size: Classic with 2 seats gives ClassicTwoPlayer10,
    // and any other number gives ClassicFourPlayer10. The key fp holds the seat that begins, t the
    // table's id.
    static server::RoomOptions table(int seats, const std::string& firstSeat = "0",
                                     const std::string& mode = "Classic") {
        server::RoomOptions options;
        options.maxPlayers = seats;
        options.properties = {
            {"m", mode + (seats == 2 ? "TwoPlayer10" : "FourPlayer10")}, {"fp", firstSeat}, {"t", "1"}};
        options.listedKeys = {"m", "t"};
        return options;
    }
    // "AAAA" (seat 0, the master) and "BBBB" at a table of two, started, their seeds in.
    void startTwo(const std::string& firstSeat = "0") {
        // The order matters: the creator gets seat 0 and is the master whose 174 starts the match.
        // Each phone then sends its seed with 180, and the draws use them joined in seat order as
        // aa,bb.
        join("AAAA", "table", table(2, firstSeat));
        join("BBBB", "table");
        ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}));
        ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 180, std::string("aa")));
        ASSERT_TRUE(rooms.raiseEvent(peers["BBBB"], 180, std::string("bb")));
        // Drops the messages of joining and starting, so that a test sees only what follows.
        forget();
    }
    // What the phone was told since it was last asked.
    Lines heardBy(const std::string& nickname) {
        drain();
        // Leaves an empty list behind, so asking twice in a row gives the lines once.
        return std::exchange(told[nickname], {});
    }
    void drain() {
        // Polls every peer that came through join, not just the one asked about; the others' lines
        // wait in told until their turn. A peer connected directly on rooms is not polled here.
        for (const auto& [name, peer] : peers)
            for (auto& line : describeAll(rooms.poll(peer))) told[name].push_back(std::move(line));
    }
    void forget() {
        // Without this drain, messages still queued in the service would turn up in the next
        // heardBy.
        drain();
        told.clear();
    }
    // The room must hold a match, as the pointer is followed unchecked. The reference shows the
    // live match, so its board changes with each step.
    const server::RoomMatch& match(const std::string& room = "table") const { return *rooms.match(room); }
    // One step of the current seat as an honest phone takes it (a roll asked for naming six, its
    // first movable pawn, its own hand-over); the room's own steps as its clock reaches them.
    void step(const std::string& room = "table", const std::vector<std::string>& silent = {}) {
        const auto& m = match(room);
        const int seat = m.board().currentSeat;
        const auto& id = m.seats()[static_cast<std::size_t>(seat)];
        // Nobody sends anything for a computer or a silent player. The clock jumps to the room's
        // next due moment instead, and the room acts by itself.
        if (rules::isComputerSeatId(id) || std::count(silent.begin(), silent.end(), id) > 0) {
            rooms.advanceClock(rooms.nextDue());
        } else if (m.phase() == Phase::AwaitingRoll) {
            // Always names a six, encoded as value;seat, so 6;0 for seat 0. If the room took the
            // phone's word, each person's roll would be a six.
            ASSERT_TRUE(
                rooms.raiseEvent(peers.at(id), 50, rules::encode(rules::RollMessage{6, seat}), Audience::Everyone));
        } else if (m.phase() == Phase::AwaitingMove) {
            // pawn(0) relies on this phase meaning that at least one pawn can move. The move then
            // repeats the room's roll, as pawn;seat;roll.
            const int pawn = rules::legalMoves(m.board(), seat, m.lastRoll()).pawn(0);
            ASSERT_TRUE(rooms.raiseEvent(peers.at(id), 51, rules::encode(rules::MoveMessage{pawn, seat, m.lastRoll()}),
                                         Audience::Everyone));
        } else {
            // The hand-over carries the seat as a number; the same seat sent as text is refused as
            // malformed.
            ASSERT_TRUE(rooms.raiseEvent(peers.at(id), 172, std::int32_t{seat}, Audience::Everyone));
        }
        drain();
    }
    void playOut(const std::string& room = "table", const std::vector<std::string>& silent = {}) {
        // The bound turns a match that never ends into a failed assertion instead of a hanging
        // test.
        for (int i = 0; i < 50000 && rooms.match(room) && !match(room).over(); ++i) {
            step(room, silent);
            // A failed ASSERT inside step only returns from step, so the loop has to look for it
            // and stop.
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(match(room).over());
    }

    // Declared before rooms, so it is built first and destroyed last and also catches what the
    // service logs while it is set up and torn down.
    testing_support::LogCapture log;
    server::RoomService rooms;
    std::map<std::string, PeerId> peers;
    std::map<std::string, Lines> told;
    std::vector<server::MatchResult> results;
};

TEST_F(RoomAuthority, APhoneAsksForItsRollAndEveryPhoneHearsTheRoomsValue) {
    startTwo();
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 50, std::string("6;0"), Audience::Everyone));
    // Works out the expected value apart from the room: the same kinds of dice, the same seeds,
    // and draw number 0 for the first roll of the match.
    rules::MatchDice dice({rules::DiceKind::Person, rules::DiceKind::Person}, false);
    platform::FairDraws draws(fixedSeed(), "aa,bb", 0);
    const std::string drawn = std::to_string(dice.roll(0, draws)) + ";0";
    EXPECT_EQ(heardBy("AAAA"), Lines{"event 50 \"" + drawn + "\" from 1"}) << "the roller hears the value too";
    EXPECT_EQ(heardBy("BBBB"), Lines{"event 50 \"" + drawn + "\" from 1"});
    // The command log keeps the value without the seat field: a drawn 3;0 is logged as "seat 0
    // rolls 3".
    EXPECT_EQ(match().commandLog(), std::vector<std::string>{"seat 0 rolls " + drawn.substr(0, 1)});
}

TEST_F(RoomAuthority, WhateverValuesAPhoneNamesAWholeMatchRollsTheRoomsDiceAndEveryRollChecks) {
    startTwo();
    // Both phones ask for each of their rolls through step, which names a six every time.
    playOut();
    ASSERT_FALSE(results.empty());
    const auto& end = results.back();
    ASSERT_TRUE(end.over);
    const auto rolls = server::RoomMatch::rollsOf(end.commandLog);
    // Enough rolls for the share of sixes checked next to mean something, and for the replay to
    // cover a real match.
    ASSERT_GT(rolls.size(), 30u);
    EXPECT_LT(std::count_if(rolls.begin(), rolls.end(), [](const auto& r) { return r.value == 6; }),
              static_cast<long>(rolls.size()) / 2)
        << "both phones named six every time";
    // The revealed seed must hash to the commitment the phones were given, or the room could have
    // picked another seed afterwards.
    EXPECT_EQ(platform::FairDraws::commitment(*platform::FairDraws::seedFromHex(end.seed)), end.commitment);
    EXPECT_EQ(end.seeds, "aa,bb");
    EXPECT_EQ(agreeing(end), static_cast<int>(rolls.size()));
    // One roll told otherwise disagrees.
    auto forged = end;
    for (auto& line : forged.commandLog)
        if (line.rfind("seat 1 rolls ", 0) == 0) {
            // The prefix is 13 characters long, so line[13] is the rolled digit. A 6 becomes 5 and
            // anything else becomes 6, so the value surely changes, and the break leaves the other
            // rolls alone.
            line = line.substr(0, 13) + (line[13] == '6' ? "5" : "6");
            break;
        }
    EXPECT_EQ(agreeing(forged), static_cast<int>(rolls.size()) - 1);
    // Nothing more is taken once the match is over.
    EXPECT_FALSE(rooms.raiseEvent(peers["AAAA"], 50, std::string("6;0")));
}

// One message the room must refuse: the case name, the nickname that sends it, event code and
// content, and the refusal expected.
struct Forged {
    const char* what;
    const char* sender;
    int code;
    platform::EventContent content;
    rules::Refusal refusal;
};

class ForgedMessages : public RoomAuthority, public ::testing::WithParamInterface<Forged> {};

TEST_P(ForgedMessages, AreRefusedToTheirSenderAloneWithTheReason) {
    const auto& c = GetParam();
    startTwo();
    const std::string other = std::string(c.sender) == "AAAA" ? "BBBB" : "AAAA";
    const auto outcome = rooms.raiseEvent(peers[c.sender], c.code, c.content);
    EXPECT_FALSE(outcome.ok);
    // Builds the line that describe makes of an EventRefusal: code, number of the refusal in
    // brackets, then its text.
    const Lines refused{"refused " + std::to_string(c.code) + " (" + std::to_string(static_cast<int>(c.refusal)) +
                        "): " + rules::describe(c.refusal)};
    EXPECT_EQ(heardBy(c.sender), refused);
    EXPECT_TRUE(heardBy(other).empty()) << "nothing relayed";
    // A refused message must leave no command behind, or a replay of the log would contain a step
    // that never happened.
    EXPECT_TRUE(match().commandLog().empty());
}

// In each case the match has just started, seat 0 is to roll and both seeds are in. BBBB holds
// seat 1, so 6;1 names his own seat out of turn, while 6;0 names a seat that is not his. The late
// seed is refused even though no roll has been made yet.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedMessages,
    ::testing::Values(
        Forged{"aRollOutOfTurn", "BBBB", 50, std::string("6;1"), rules::Refusal::NotThatSeatsTurn},
        Forged{"aRollForAnotherSeat", "BBBB", 50, std::string("6;0"), rules::Refusal::NotTheSendersSeat},
        Forged{"aRollThatIsNotTwoFields", "AAAA", 50, std::string("6"), rules::Refusal::MalformedMessage},
        Forged{"aMoveBeforeTheRoll", "AAAA", 51, std::string("0;0;6"), rules::Refusal::NotWaitingForAMove},
        Forged{"aHandOverOfAnotherSeat", "BBBB", 172, std::int32_t{0}, rules::Refusal::NotTheSendersSeat},
        Forged{"aHandOverAsText", "AAAA", 172, std::string("0"), rules::Refusal::MalformedMessage},
        Forged{"whatOnlyTheRoomSays", "BBBB", 181, std::string("x;0;"), rules::Refusal::NotTheSendersSeat},
        Forged{"aSeedOnceTheDiceRoll", "AAAA", 180, std::string("cc"), rules::Refusal::DiceAlreadyDrawn}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

// Seat 1's phone says nothing: each of his turns is the room's once his 20 s are up, and after
// his fifth he is out of the race, which ends the match for the other.
TEST_F(RoomAuthority, ASilentPlayersTurnsArePlayedByTheRoomOnItsClockAndFiveTakeHimOut) {
    // BBBB's seat begins, so his 20 s run from time 0. With no grace, 19.9 must show nothing and
    // 20.0 must bring the room's roll.
    startTwo("1");
    rooms.advanceClock(19.9);
    EXPECT_TRUE(heardBy("AAAA").empty()) << "his clock still runs";
    rooms.advanceClock(20.0);
    const Lines heard = heardBy("AAAA");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].substr(0, 10), "event 50 \"") << "the room rolls for him";
    // The message names seat 1 but comes from actor 0, which stands for the room; players' actors
    // count from 1.
    EXPECT_TRUE(heard[0].ends_with(";1\" from 0")) << heard[0];
    EXPECT_EQ(match().missesOf(1), 1);
    // His phone wakes up while the room plays his turn: the turn stays the room's.
    if (match().board().currentSeat == 1 && match().phase() == Phase::AwaitingMove) {
        const auto outcome = rooms.raiseEvent(peers["BBBB"], 51, std::string("0;1;6"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason.find("the room plays this turn"), std::string::npos) << outcome.reason;
    }
    // Only BBBB stays silent; AAAA keeps playing as an honest phone, so the misses all fall on
    // seat 1.
    playOut("table", {"BBBB"});
    EXPECT_EQ(match().missesOf(1), 5);
    const Lines toldHim = heardBy("BBBB");
    EXPECT_NE(std::find(toldHim.begin(), toldHim.end(), "event 182 1 from 0"), toldHim.end())
        << "his phone is told he is out";
    // Compares the start of the line only, because event 181 also carries the seed and other
    // fields.
    EXPECT_TRUE(std::any_of(toldHim.begin(), toldHim.end(), [](const auto& l) { return l.rfind("event 181", 0) == 0; }))
        << "and the seed is revealed at the end";
    const auto& commands = match().commandLog();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "seat 1 misses its turn"), 5);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "seat 1 is out after 5 missed turns"), commands.end());
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().seats[0].placing, 1) << "the one left in the race wins";
    // A placing of 0 means not placed: the player taken out gets no rank behind the winner.
    EXPECT_EQ(results.back().seats[1].placing, 0);
}

// One attempt to fill free seats with computers: the operator's switch, who asks, the clock when
// he asks, and the refusal expected.
struct Fill {
    const char* what;
    bool switchOn;
    const char* sender;
    double waited;
    rules::Refusal refusal;  // None: taken
};

class ComputerFill : public RoomAuthority, public ::testing::WithParamInterface<Fill> {};

TEST_P(ComputerFill, IsTakenOnlyFromTheMasterWithTheSwitchOnAfterTheWait) {
    const auto& c = GetParam();
    // Changes only the switch and keeps the rest of the fixture's policy, above all the 60 s wait
    // the cases depend on.
    auto policy = rooms.policy();
    policy.computerSeats = c.switchOn;
    rooms.setPolicy(policy);
    // Two people at a table of four leave two seats free. That way CCCC's later join fails because
    // of the fill, not because the room is full, and succeeds when the fill was refused.
    join("AAAA", "bots", table(4));
    join("BBBB", "bots");
    rooms.advanceClock(c.waited);
    forget();
    const auto outcome = rooms.raiseEvent(peers[c.sender], 173, std::monostate{}, Audience::Everyone);
    EXPECT_EQ(outcome.ok, c.refusal == rules::Refusal::None) << outcome.reason;
    if (c.refusal == rules::Refusal::None) {
        EXPECT_EQ(heardBy("BBBB"), Lines{"event 173 - from 1"});
        EXPECT_FALSE(rooms.joinRoom(*rooms.connect("CCCC"), "bots").ok) << "nobody joins once the computers come";
    } else {
        const auto heard = heardBy(c.sender);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].rfind("refused 173 (" + std::to_string(static_cast<int>(c.refusal)) + ")", 0), 0u)
            << heard[0];
        EXPECT_TRUE(rooms.joinRoom(*rooms.connect("CCCC"), "bots").ok) << "the room still waits for people";
    }
}

// Each refused case differs from the taken one in a single condition, so the reason given can only
// come from that one.
INSTANTIATE_TEST_SUITE_P(Cases, ComputerFill,
                         ::testing::Values(Fill{"taken", true, "AAAA", 60, rules::Refusal::None},
                                           Fill{"switchOff", false, "AAAA", 60, rules::Refusal::ComputerSeatsOff},
                                           Fill{"notTheMaster", true, "BBBB", 60, rules::Refusal::NotTheMaster},
                                           Fill{"beforeTheWait", true, "AAAA", 30, rules::Refusal::WaitNotOver}),
                         [](const auto& testCase) { return std::string(testCase.param.what); });

// The computer seats roll the room's dice, whatever script a phone wrote into the room, and
// play on the room's clock, each step from the room itself, a value it rolled long enough in
// sight to be read.
TEST_F(RoomAuthority, TheComputerSeatsAreTheRoomsWhateverScriptAPhoneWrote) {
    auto options = table(4, "3", "Quick");
    options.properties["bt"] = "1,2,3;1.0";  // never a six: its computers would never leave the yard
    join("AAAA", "bots", options);
    rooms.advanceClock(60);
    // The order is fill, start, seed. Computers send no seed, so the match has all it needs once
    // the one person's is in.
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 173, std::monostate{}));
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}));
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 180, std::string("aa")));
    forget();
    // The computers fill the seats after the people, so the first seat chosen above, 3, belongs to
    // _BOT2 and a computer opens the match.
    EXPECT_EQ(match("bots").seats(), (std::vector<std::string>{"AAAA", "_BOT0", "_BOT1", "_BOT2"}));
    // Advancing to the present moment runs whatever is already due without moving time, and
    // nothing may be.
    rooms.advanceClock(rooms.now());
    EXPECT_TRUE(heardBy("AAAA").empty()) << "the computer's step waits for its moment";
    rooms.advanceClock(rooms.nextDue());
    const Lines first = heardBy("AAAA");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].ends_with(";3\" from 0")) << "seat 3 rolls, from the room: " << first[0];
    EXPECT_GT(rooms.nextDue() - rooms.now(), 1.29) << "its value tumbles, then stays in sight a second";
    playOut("bots");
    const auto& commands = results.back().commandLog;
    // The script holds no 6, so one six logged for a computer shows that the room's dice were
    // used.
    EXPECT_TRUE(
        std::any_of(commands.begin(), commands.end(), [](const auto& l) { return l.ends_with("rolls 6 (computer)"); }));
    EXPECT_EQ(agreeing(results.back()), static_cast<int>(server::RoomMatch::rollsOf(commands).size()));
}

// The room's computer seats play the operator's level: each of their free choices is the
// level's, and over a match some differ from the move score's.
TEST_F(RoomAuthority, TheComputerSeatsPlayTheOperatorsLevel) {
    for (const auto level : {rules::ComputerLevel::Hard, rules::ComputerLevel::Expert}) {
        SCOPED_TRACE(rules::levelName(level));
        auto policy = rooms.policy();
        policy.computerLevel = level;
        // Set before the room is made, so that its match is played at this level. Each level gets
        // a room and a person of its own in the same service.
        rooms.setPolicy(policy);
        const std::string room = rules::levelName(level), person = room + "-person";
        join(person, room, table(2, "1"));
        // Counts from now because the second level starts on a clock the first match has already
        // moved; a plain 60 would not give the new room its wait.
        rooms.advanceClock(rooms.now() + 60);
        ASSERT_TRUE(rooms.raiseEvent(peers[person], 173, std::monostate{}));
        ASSERT_TRUE(rooms.raiseEvent(peers[person], 174, std::monostate{}));
        ASSERT_TRUE(rooms.raiseEvent(peers[person], 180, std::string("aa")));
        forget();
        int choices = 0, unlikeTheMoveScore = 0;
        for (int i = 0; i < 50000 && !match(room).over(); ++i) {
            const auto& m = match(room);
            const int seat = m.board().currentSeat;
            const bool computer = rules::isComputerSeatId(m.seats()[static_cast<std::size_t>(seat)]);
            const auto movable = rules::legalMoves(m.board(), seat, m.lastRoll());
            // Only a computer's move with a real choice is examined. People's turns, rolls and
            // hand-overs, and moves where forcedPawn names the one to take (0 or more) are simply
            // played.
            if (!computer || m.phase() != Phase::AwaitingMove || rules::forcedPawn(m.board(), seat, movable) >= 0) {
                step(room);
                ASSERT_FALSE(HasFatalFailure());
                continue;
            }
            // levelPawn asks for a generator, but this one is not the room's; the comparison holds
            // only while these two levels choose without chance.
            platform::Random unused(1);
            const int chosen = rules::levelPawn(level, m.board(), seat, m.lastRoll(), movable, unused);
            unlikeTheMoveScore += chosen != rules::computerPawn(m.board(), seat, m.lastRoll(), movable) ? 1 : 0;
            ++choices;
            // Copied before the step, because m refers to the live match and would show the new
            // position afterwards.
            const int from = m.board().pawn(seat, chosen).position;
            step(room);
            EXPECT_NE(match(room).board().pawn(seat, chosen).position, from) << "the level's pawn moved";
        }
        ASSERT_TRUE(match(room).over());
        EXPECT_GT(choices, 0);
        // If the level and the plain move score agreed every time, the check above could not tell
        // which of them the room follows.
        EXPECT_GT(unlikeTheMoveScore, 0);
    }
}

TEST_F(RoomAuthority, WhatTheMatchDependsOnIsFixedByTheRoom) {
    join("AAAA", "table", table(4));
    join("BBBB", "table");
    EXPECT_FALSE(rooms.setRoomProperty(peers["BBBB"], "fp", "1").ok) << "only the master sets properties";
    // The master himself asks, so a refusal is about the key and not about who sends it.
    for (const char* key : {"m", "t", "pc", "betAmount", "privateRoom"})
        EXPECT_FALSE(rooms.setRoomProperty(peers["AAAA"], key, "nonsense").ok) << key << " is fixed when made";
    EXPECT_TRUE(rooms.setRoomProperty(peers["AAAA"], "fp", "1").ok);
    EXPECT_FALSE(rooms.setRoomOpen(peers["BBBB"], false).ok) << "only the master closes the room";
    rooms.advanceClock(60);
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 173, std::monostate{}));
    // The same call by the same master succeeded before the fill; only the fill has come between.
    EXPECT_FALSE(rooms.setRoomProperty(peers["AAAA"], "fp", "2").ok) << "fixed from the fill on";
    EXPECT_FALSE(rooms.setRoomOpen(peers["AAAA"], true).ok) << "nobody joins after the fill";
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}));
    // Seat 1 also shows that the refused change to 2 left the property as it was.
    EXPECT_EQ(match().board().currentSeat, 1) << "the first seat the master chose before the fill";
    EXPECT_FALSE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}).ok) << "one match at a time";
}

TEST_F(RoomAuthority, APaidMatchBeginsOnlyOnceEveryPayersFeeIsBooked) {
    std::vector<server::MatchStart> starts;
    rooms.setMatchStartNotifier([&](const server::MatchStart& s) { starts.push_back(s); });
    join("AAAA", "table", table(2));
    join("BBBB", "table");
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].table.tableId, "1");
    EXPECT_EQ(starts[0].table.seats, 2);
    EXPECT_EQ(starts[0].people, (std::vector<std::string>{"AAAA", "BBBB"}));
    // With both seeds in, the fees are the only thing that can still hold back the dice.
    rooms.raiseEvent(peers["AAAA"], 180, std::string("aa"));
    rooms.raiseEvent(peers["BBBB"], 180, std::string("bb"));
    forget();
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 50, std::string("0;0"), Audience::Everyone)) << "held, not refused";
    EXPECT_TRUE(heardBy("BBBB").empty()) << "no die before the fees";
    // Names whose fees the match must wait for. After the first booking one is still missing, so
    // nothing may be rolled yet.
    rooms.setPayers(starts[0].matchId, {"AAAA", "BBBB"});
    rooms.feeBooked(starts[0].matchId, "AAAA");
    EXPECT_TRUE(heardBy("BBBB").empty());
    rooms.feeBooked(starts[0].matchId, "BBBB");
    const Lines heard = heardBy("BBBB");
    // The held request is answered by the last booking itself: one roll arrives although the phone
    // did not ask again.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("event 50 ", 0), 0u) << "the roll asked for is answered once the match begins";
}

// The two ways a start can fail while a fee is missing; both must end in the same result.
struct CallOff {
    const char* what;
    bool leaves;  // else the time for the fees runs out
};

class CalledOff : public RoomAuthority, public ::testing::WithParamInterface<CallOff> {};

TEST_P(CalledOff, AMatchWithAFeeMissingIsCalledOffAndEveryFeeComesBack) {
    std::vector<server::MatchStart> starts;
    rooms.setMatchStartNotifier([&](const server::MatchStart& s) { starts.push_back(s); });
    join("AAAA", "table", table(2));
    join("BBBB", "table");
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}));
    rooms.setPayers(starts.at(0).matchId, {"AAAA", "BBBB"});
    // BBBB's fee is never booked, so the match stays in its waiting state in both cases.
    rooms.feeBooked(starts[0].matchId, "AAAA");
    forget();
    if (GetParam().leaves) {
        rooms.leaveRoom(peers["BBBB"]);
    } else {
        // The match was started at time 0, so the allowed span is also the moment at which it runs
        // out.
        rooms.advanceClock(rooms.policy().startSeconds);
    }
    const Lines heard = heardBy("AAAA");
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const auto& l) { return l.rfind("event 183 ", 0) == 0; }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].cancelled);
    for (const auto& seat : results[0].seats) {
        // Holds for both seats, so BBBB's seat is marked as returned as well, though his fee was
        // never booked.
        EXPECT_TRUE(seat.feeReturned) << seat.playerId;
        EXPECT_EQ(seat.placing, 0);
    }
    EXPECT_TRUE(results[0].seed.empty()) << "no die was drawn; the seed stays secret";
}

INSTANTIATE_TEST_SUITE_P(Cases, CalledOff,
                         ::testing::Values(CallOff{"aPayerLeaves", true}, CallOff{"noTimeLeft", false}),
                         [](const auto& testCase) { return std::string(testCase.param.what); });

TEST_F(RoomAuthority, TheDiceAreCommittedToBeforeTheStartAndTheSeedStaysSecretUntilTheEnd) {
    join("AAAA", "table", table(4, "0"));
    join("BBBB", "table");
    join("CCCC", "table");
    join("DDDD", "table");
    forget();
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 174, std::monostate{}, Audience::Everyone));
    const Lines heard = heardBy("BBBB");
    // The order is the point: the commitment, with the match id, has to arrive before the start,
    // so that the phones hold it before their seeds go out.
    ASSERT_EQ(heard.size(), 2u);
    const std::string matchId = match().matchId();
    EXPECT_EQ(heard[0], "event 179 \"" + platform::FairDraws::commitment(fixedSeed()) + ";" + matchId + "\" from 0");
    EXPECT_EQ(heard[1], "event 174 - from 1");
    // Four equal seeds are allowed and are neither merged nor dropped, so they are joined as
    // 0f,0f,0f,0f.
    for (const char* p : {"AAAA", "BBBB", "CCCC", "DDDD"}) rooms.raiseEvent(peers[p], 180, std::string("0f"));
    playOut();
    // With four people the first to finish is reported while the rest play on, so there are at
    // least two results, and only the last may carry the seed.
    ASSERT_GE(results.size(), 2u);
    EXPECT_FALSE(results.front().over);
    EXPECT_TRUE(results.front().seed.empty()) << "told with the winner while the others still roll";
    EXPECT_EQ(results.back().seed, platform::FairDraws::hex(fixedSeed()));
    EXPECT_EQ(results.back().seeds, "0f,0f,0f,0f");
}

// Runs outside the fixture, on a service with its own default seed source and policy. The id a fee
// is booked under must exist before the start, stay the same through it, and change once that
// match is over.
TEST(RoomMatchIdTest, AFeeBelongsToTheMatchItsPayerSitsIn) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    std::vector<server::MatchResult> results;
    rooms.setResultNotifier([&](const server::MatchResult& r) { results.push_back(r); });
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB");
    EXPECT_FALSE(rooms.matchOfPlayer("AAAA")) << "in no room";
    server::RoomOptions options;
    options.maxPlayers = 2;
    options.properties = {{"m", "ClassicTwoPlayer10"}};
    rooms.createRoom(a, "table", options);
    rooms.joinRoom(b, "table");
    const auto before = rooms.matchOfPlayer("AAAA");
    ASSERT_TRUE(before) << "the room's next match";
    ASSERT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}));
    EXPECT_EQ(rooms.matchOfPlayer("BBBB"), before);
    // Leaving a table of two ends the match at once, so the result arrives here without moving the
    // clock.
    rooms.leaveRoom(a);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].matchId, *before);
    EXPECT_NE(rooms.matchOfPlayer("BBBB"), before) << "a match over takes no more fees";
    // Another service (the server started again) names its matches apart.
    server::RoomService again;
    // Same nickname, room name and options as before, so only the service itself can make the ids
    // differ.
    const PeerId c = *again.connect("AAAA");
    again.createRoom(c, "table", options);
    EXPECT_NE(again.matchOfPlayer("AAAA"), before);
}

TEST_F(RoomAuthority, ALeaverLosesAndTheOtherIsPlacedFirst) {
    startTwo();
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 50, std::string("0;0")));
    // The result comes from the leaving itself, with a roll already made, so this is a loss and
    // not a match called off.
    rooms.leaveRoom(peers["AAAA"]);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].seats[0].placing, 0);
    EXPECT_EQ(results[0].seats[1].placing, 1);
}

TEST_F(RoomAuthority, ARoomStartsOnlyAMatchItCanHold) {
    server::RoomOptions privateRoom;
    privateRoom.maxPlayers = 4;
    // There is no m property here, which a private room may lack; the plain room further down
    // lacks it too and is refused.
    privateRoom.properties = {{"pc", "18"}, {"betAmount", "10"}, {"privateRoom", "true"}};
    join("AAAA", "4821", privateRoom);
    join("BBBB", "4821");
    join("CCCC", "4821");
    EXPECT_FALSE(rooms.raiseEvent(peers["AAAA"], 171, std::monostate{}).ok) << "three people are no table";
    // The same start event succeeds with two people, so it was the number of players that was
    // refused, not the room's settings.
    rooms.leaveRoom(peers["CCCC"]);
    ASSERT_TRUE(rooms.raiseEvent(peers["AAAA"], 171, std::monostate{}).ok);
    EXPECT_EQ(match("4821").table().stake, "10");
    EXPECT_TRUE(match("4821").table().isPrivate);
    EXPECT_EQ(match("4821").seats().size(), 2u) << "a private room without a rule set plays Classic with who came";

    server::RoomOptions noRules;
    noRules.maxPlayers = 2;
    join("DDDD", "plain", noRules);
    join("EEEE", "plain");
    const auto outcome = rooms.raiseEvent(peers["DDDD"], 174, std::monostate{});
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason.find("no rule set"), std::string::npos) << outcome.reason;
    // Unlike the private room, a table whose rule set names four players does not shrink to the
    // two who came, and no computers were asked for.
    join("FFFF", "half", table(4));
    join("GGGG", "half");
    EXPECT_FALSE(rooms.raiseEvent(peers["FFFF"], 174, std::monostate{}).ok) << "a table of four with two people";
}

}  // namespace

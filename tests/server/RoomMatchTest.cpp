// The room checks its matches with the rules core: a roll, move or hand-over the core
// refuses is dropped and not relayed, the computer seats are played by the room, and a
// decided match is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "RoomFixture.hpp"
#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

using server::PeerId;
using testing_support::describeAll;
using testing_support::Lines;

class RoomMatchTest : public ::testing::Test {
protected:
    RoomMatchTest() {
        rooms.setResultNotifier([this](const server::MatchResult& r) { results.push_back(r); });
        a = *rooms.connect("AAAA");
        b = *rooms.connect("BBBB");
        server::RoomOptions options;
        options.maxPlayers = 2;
        options.properties = {{"m", "ClassicTwoPlayer10"}, {"fp", "0"}};
        options.listedKeys = {"m"};
        rooms.createRoom(a, "table", options);
        rooms.joinRoom(b, "table");
        EXPECT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}));
        rooms.poll(a);
        rooms.poll(b);
    }
    PeerId peerOfSeat(int seat) const { return seat == 0 ? a : b; }  // "AAAA" sorts first
    Lines heardBy(PeerId p) { return describeAll(rooms.poll(p)); }

    testing_support::LogCapture log;
    server::RoomService rooms;
    std::vector<server::MatchResult> results;
    PeerId a = 0, b = 0;
};

TEST_F(RoomMatchTest, AForgedRollOrMoveIsRefusedAndNotRelayed) {
    struct Case {
        const char* what;
        PeerId sender;
        int code;
        platform::EventContent content;
    };
    const std::vector<Case> forged{
        {"a roll out of turn", 0, 50, std::string("6;1")},
        {"a roll for another seat", 0, 50, std::string("6;0")},
        {"a move before the roll", 1, 51, std::string("0;0;6")},
        {"a roll of seven", 1, 50, std::string("7;0")},
        {"a roll that is not two fields", 1, 50, std::string("6")},
        {"a hand-over of a seat whose turn it is not", 1, 172, std::int32_t{1}},
        {"a hand-over as text", 1, 172, std::string("0")},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.what);
        const PeerId sender = c.sender == 0 ? b : a;
        EXPECT_FALSE(rooms.raiseEvent(sender, c.code, c.content));
        EXPECT_TRUE(heardBy(sender == a ? b : a).empty()) << "relayed";
    }
    ASSERT_TRUE(rooms.raiseEvent(a, 50, std::string("6;0")));
    EXPECT_EQ(heardBy(b), Lines{"event 50 \"6;0\" from 1"});
    EXPECT_FALSE(rooms.raiseEvent(a, 51, std::string("0;0;5"))) << "not the roll just made";
    EXPECT_FALSE(rooms.raiseEvent(a, 51, std::string("4;0;6"))) << "no such pawn";
    EXPECT_TRUE(heardBy(b).empty());
    ASSERT_TRUE(rooms.raiseEvent(a, 51, std::string("0;0;6")));
    EXPECT_EQ(heardBy(b), Lines{"event 51 \"0;0;6\" from 1"});
    EXPECT_EQ(rooms.commandLog("table"), (std::vector<std::string>{"seat 0 rolls 6", "seat 0 moves pawn 0 by 6"}));
    EXPECT_TRUE(results.empty());
}

TEST_F(RoomMatchTest, AWholeMatchIsCheckedAndItsResultToldOnce) {
    // The phones' side, played by the rules core: roll, the first movable pawn, hand-over.
    match::rules::MatchSetup setup;
    setup.seats = 2;
    match::rules::MatchReferee phones(setup);
    std::mt19937 dice(7);
    int messages = 0;
    while (phones.phase() != match::rules::MatchReferee::Phase::Over && messages < 20000) {
        const int seat = phones.currentSeat();
        const PeerId sender = peerOfSeat(seat);
        if (phones.phase() == match::rules::MatchReferee::Phase::TurnOver) {
            ASSERT_TRUE(rooms.raiseEvent(sender, 172, std::int32_t{seat}));
            phones.passTurn(seat);
        } else {
            const int value = static_cast<int>(dice() % 6) + 1;
            const auto verdict = phones.roll(seat, value);
            ASSERT_EQ(verdict.refusal, match::rules::Refusal::None);
            ASSERT_TRUE(rooms.raiseEvent(sender, 50, std::to_string(value) + ";" + std::to_string(seat)));
            if (!verdict.outcome.movable.empty()) {
                const int pawn = verdict.outcome.movable.pawn(0);
                phones.move(seat, pawn, value);
                ASSERT_TRUE(rooms.raiseEvent(
                    sender, 51, std::to_string(pawn) + ";" + std::to_string(seat) + ";" + std::to_string(value)));
            }
        }
        ++messages;
        rooms.poll(a);
        rooms.poll(b);
    }
    ASSERT_EQ(phones.phase(), match::rules::MatchReferee::Phase::Over);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_EQ(r.room, "table");
    EXPECT_FALSE(r.draw);
    ASSERT_EQ(r.seats.size(), 2u);
    EXPECT_EQ(r.seats[0].playerId, "AAAA");
    const auto decided = phones.result();
    EXPECT_EQ(r.seats[0].placing, decided.placeOf(0));
    EXPECT_EQ(r.seats[1].placing, decided.placeOf(1));
    // Nothing more is taken once the match is decided.
    EXPECT_FALSE(rooms.raiseEvent(a, 50, std::string("6;0")));
    EXPECT_EQ(results.size(), 1u);
}

// Another phone takes over a turn whose clock ran out there while the seat's own roll may be
// on its way: the room takes whichever comes first. A takeover is taken only while the seat
// still waits for its roll, and goes to everyone, its sender too, so every phone hands the
// turn on where the room did.
struct TakeoverCase {
    const char* name;
    std::vector<std::pair<int, std::string>> before;  // seat 0's messages first: code, content
    bool taken;
};

class RoomTakeoverTest : public RoomMatchTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(RoomTakeoverTest, IsTakenOnlyWhileTheSeatStillWaitsForItsRoll) {
    const auto& c = GetParam();
    for (const auto& [code, content] : c.before) ASSERT_TRUE(rooms.raiseEvent(a, code, content));
    heardBy(b);
    const bool taken = rooms.raiseEvent(b, 172, std::int32_t{0}, platform::Audience::Everyone).ok;
    EXPECT_EQ(taken, c.taken);
    const Lines relayed = taken ? Lines{"event 172 0 from 2"} : Lines{};
    EXPECT_EQ(heardBy(a), relayed);
    EXPECT_EQ(heardBy(b), relayed) << "the sender hears it back, in the room's order";
    // The seat's roll that crossed a takeover is refused; a takeover that came too late leaves
    // the seat its turn.
    EXPECT_EQ(rooms.raiseEvent(a, 50, std::string("6;0")).ok, !taken && c.before.empty());
    EXPECT_EQ(rooms.raiseEvent(b, 50, std::string("1;1")).ok, taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomTakeoverTest,
                         ::testing::Values(TakeoverCase{"beforeTheSeatRolled", {}, true},
                                           TakeoverCase{"afterARollThatMovesNothing", {{50, "3;0"}}, false},
                                           TakeoverCase{"whileTheRollWaitsForItsMove", {{50, "6;0"}}, false},
                                           TakeoverCase{
                                               "onceAMoveEarnedAnotherRoll", {{50, "6;0"}, {51, "0;0;6"}}, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RoomMatchIdTest, AFeeBelongsToTheMatchItsPayerSitsInOrToHisRoomsNextMatch) {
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
    // The master pays as he sends the start, which may reach the room after his fee.
    const auto before = rooms.matchOfPlayer("AAAA");
    ASSERT_TRUE(before);
    ASSERT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}));
    EXPECT_EQ(rooms.matchOfPlayer("BBBB"), before);
    rooms.leaveRoom(a);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].matchId, *before);
    EXPECT_NE(rooms.matchOfPlayer("BBBB"), before) << "a match over takes no more fees";
    // Another service (the server started again) names its matches apart.
    server::RoomService again;
    const PeerId c = *again.connect("AAAA");
    again.createRoom(c, "table", options);
    EXPECT_NE(again.matchOfPlayer("AAAA"), before);
}

TEST_F(RoomMatchTest, ALeaverLosesAndTheOtherIsPlacedFirst) {
    ASSERT_TRUE(rooms.raiseEvent(a, 50, std::string("3;0")));
    rooms.leaveRoom(a);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].seats[0].placing, 0);
    EXPECT_EQ(results[0].seats[1].placing, 1);
}

// The phones' side of a room with computer seats: a person's seat rolls what it likes and
// moves its first movable pawn; the computer seats are played from the script as every
// phone plays them, and send nothing.
struct PhonesOfTheRoom {
    match::rules::MatchReferee referee;
    std::vector<int> script;
    int computerRolls = 0;
    std::mt19937 dice{11};

    bool computer(int seat, const std::vector<std::string>& ids) const {
        return match::rules::isComputerSeatId(ids[static_cast<std::size_t>(seat)]);
    }
    // Plays until the match is over; each person's message goes through `send`.
    void play(const std::vector<std::string>& ids, const std::function<bool(int, int, platform::EventContent)>& send) {
        using Phase = match::rules::MatchReferee::Phase;
        for (int steps = 0; referee.phase() != Phase::Over && steps < 40000; ++steps) {
            const int seat = referee.currentSeat();
            const bool bot = computer(seat, ids);
            if (referee.phase() == Phase::TurnOver) {
                if (!bot) {
                    ASSERT_TRUE(send(seat, 172, std::int32_t{seat})) << "hand-over of seat " << seat;
                }
                referee.passTurn(seat);
                continue;
            }
            const int value =
                bot ? match::rules::scriptedRoll(script, computerRolls++) : static_cast<int>(dice() % 6) + 1;
            const auto verdict = referee.roll(seat, value);
            if (!bot) {
                ASSERT_TRUE(send(seat, 50, match::rules::encode(match::rules::RollMessage{value, seat})));
            }
            if (verdict.outcome.movable.empty()) continue;
            const int pawn = bot ? match::rules::computerPawn(referee.board(), seat, value, verdict.outcome.movable)
                                 : verdict.outcome.movable.pawns[0];
            referee.move(seat, pawn, value);
            if (!bot) {
                ASSERT_TRUE(send(seat, 51, match::rules::encode(match::rules::MoveMessage{pawn, seat, value})));
            }
        }
    }
};

TEST(RoomMatchComputerSeatsTest, TheRoomPlaysTheComputerSeatsAsThePhonesDoAndRecordsTheResult) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    std::vector<server::MatchResult> results;
    rooms.setResultNotifier([&](const server::MatchResult& r) { results.push_back(r); });
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB");
    const std::string script = "6,2,5,1,3,6,4,4,2,5,6,1,3;1.5,2,2.5";
    server::RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"m", "QuickFourPlayer10"}, {"bt", script}, {"fp", "3"}};
    rooms.createRoom(a, "bots", options);
    rooms.joinRoom(b, "bots");
    ASSERT_TRUE(rooms.raiseEvent(a, 173, std::monostate{}));
    ASSERT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}));
    // Both phones filled the two seats left with "_BOT1" and "_BOT2" and sorted the ids.
    const std::vector<std::string> ids{"AAAA", "BBBB", "_BOT1", "_BOT2"};
    match::rules::MatchSetup setup;
    setup.mode = match::rules::Mode::Quick;
    setup.seats = 4;
    setup.firstSeat = 3;  // a computer seat starts: the room plays it at once
    PhonesOfTheRoom phones{match::rules::MatchReferee(setup), match::rules::parseDiceScript(script)->values};
    EXPECT_FALSE(rooms.raiseEvent(a, 172, std::int32_t{3})) << "a computer seat's turn is handed on by the room";
    phones.play(ids, [&](int seat, int code, platform::EventContent content) {
        const PeerId sender = seat == 0 ? a : b;
        const bool taken = rooms.raiseEvent(sender, code, std::move(content)).ok;
        rooms.poll(a);
        rooms.poll(b);
        return taken;
    });
    ASSERT_EQ(phones.referee.phase(), match::rules::MatchReferee::Phase::Over);
    ASSERT_FALSE(results.empty());
    const auto& last = results.back();
    EXPECT_TRUE(last.over);
    ASSERT_EQ(last.seats.size(), 4u);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(last.seats[static_cast<std::size_t>(seat)].playerId, ids[static_cast<std::size_t>(seat)]);
        EXPECT_EQ(last.seats[static_cast<std::size_t>(seat)].placing, phones.referee.result().placeOf(seat));
    }
    // The winner is told as soon as he is known, before the others have played it out.
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(results.front().over);
    EXPECT_EQ(results.front().seats[static_cast<std::size_t>(phones.referee.result().turns().seatAt(1))].placing, 1);
    const auto commands = rooms.commandLog("bots");
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const auto& c) { return c.ends_with("(computer)"); }));
}

// A phone that joined after the 173 never hears it and would seat no computers: once the
// room relays a 173 nobody joins it.
TEST(RoomMatchComputerSeatsTest, ARoomFillingUpWithComputersTakesNobodyAfterThe173) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB"), late = *rooms.connect("CCCC");
    server::RoomOptions options;
    options.maxPlayers = 4;
    options.listedKeys = {"m"};
    options.properties = {{"m", "QuickFourPlayer10"}, {"bt", "6,2,5;1.5"}};
    rooms.createRoom(a, "bots", options);
    rooms.joinRoom(b, "bots");
    ASSERT_TRUE(rooms.raiseEvent(a, 173, std::monostate{}));
    EXPECT_FALSE(rooms.joinRoom(late, "bots").ok) << "the room closed itself";
    EXPECT_FALSE(rooms.joinRandomRoom(late, {{"m", "QuickFourPlayer10"}}, 0).ok);
    ASSERT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}));
    EXPECT_EQ(rooms.players("bots").size(), 2u);
    EXPECT_TRUE(rooms.raiseEvent(a, 50, std::string("6;0"))) << "the match is checked";
}

// Any other member's 173 closed the room and his 174 started a match its master did not know of.
TEST(RoomMatchStartTest, OnlyTheMasterClientFillsOrStartsTheRoom) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB"), c = *rooms.connect("CCCC");
    server::RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"m", "QuickFourPlayer10"}, {"bt", "6,2,5;1.5"}, {"fp", "0"}};
    rooms.createRoom(a, "table", options);
    rooms.joinRoom(b, "table");
    rooms.poll(a);
    for (const int code : {173, 174, 171}) {
        const auto outcome = rooms.raiseEvent(b, code, std::monostate{});
        EXPECT_FALSE(outcome.ok) << code;
        EXPECT_NE(outcome.reason.find("master client"), std::string::npos) << outcome.reason;
    }
    EXPECT_TRUE(describeAll(rooms.poll(a)).empty()) << "nothing relayed";
    EXPECT_TRUE(rooms.joinRoom(c, "table").ok) << "the room is still open";
    EXPECT_TRUE(rooms.raiseEvent(b, 50, std::string("6;1")).ok) << "no match was started, so nothing is checked";
    EXPECT_TRUE(rooms.commandLog("table").empty());

    ASSERT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}).ok);
    EXPECT_FALSE(rooms.raiseEvent(b, 50, std::string("6;1")).ok) << "the master's start begins the checked match";
}

TEST(RoomMatchStartTest, APrivateRoomIsCheckedAndRoomsWithoutRulesOrScriptAreNot) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB");
    server::RoomOptions privateRoom;
    privateRoom.maxPlayers = 4;
    privateRoom.properties = {{"pc", "18"}, {"betAmount", "10"}, {"privateRoom", "true"}};
    rooms.createRoom(a, "4821", privateRoom);
    rooms.joinRoom(b, "4821");
    ASSERT_TRUE(rooms.raiseEvent(a, 171, std::monostate{}));
    EXPECT_FALSE(rooms.raiseEvent(b, 50, std::string("6;1"))) << "seat 0 starts a private match";
    EXPECT_TRUE(rooms.raiseEvent(a, 50, std::string("6;0")));
    EXPECT_EQ(rooms.commandLog("4821"), std::vector<std::string>{"seat 0 rolls 6"});
    rooms.leaveRoom(a);
    rooms.leaveRoom(b);

    server::RoomOptions noScript;
    noScript.properties = {{"m", "QuickFourPlayer10"}};
    rooms.createRoom(a, "bots", noScript);
    rooms.raiseEvent(a, 173, std::monostate{});
    rooms.raiseEvent(a, 174, std::monostate{});
    EXPECT_TRUE(rooms.raiseEvent(a, 50, std::string("6;3")));
    rooms.createRoom(b, "unnamed", {});
    rooms.raiseEvent(b, 171, std::monostate{});
    EXPECT_TRUE(rooms.raiseEvent(b, 50, std::string("6;3")));
    EXPECT_TRUE(rooms.commandLog("bots").empty());
    EXPECT_TRUE(std::any_of(log.warnings.begin(), log.warnings.end(),
                            [](const std::string& w) { return w.find("no dice script") != std::string::npos; }));
}

}  // namespace

// The room checks the matches of people-only rooms with the rules core: a roll, move or
// hand-over the core refuses is dropped and not relayed, and a decided match is told once.
#include <gtest/gtest.h>

#include <random>

#include "RoomFixture.hpp"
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
                ASSERT_TRUE(rooms.raiseEvent(sender, 51, std::to_string(pawn) + ";" + std::to_string(seat) + ";" +
                                                             std::to_string(value)));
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
    EXPECT_EQ(r.seats[0].placing, decided.placings.placeOf(0));
    EXPECT_EQ(r.seats[1].placing, decided.placings.placeOf(1));
    // Nothing more is taken once the match is decided.
    EXPECT_FALSE(rooms.raiseEvent(a, 50, std::string("6;0")));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(RoomMatchTest, ALeaverLosesAndTheOtherIsPlacedFirst) {
    ASSERT_TRUE(rooms.raiseEvent(a, 50, std::string("3;0")));
    rooms.leaveRoom(a);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].seats[0].placing, 0);
    EXPECT_EQ(results[0].seats[1].placing, 1);
}

TEST(RoomMatchStartTest, RoomsWithComputerSeatsOrWithoutARuleSetAreNotChecked) {
    testing_support::LogCapture log;
    server::RoomService rooms;
    const PeerId a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB");
    server::RoomOptions options;
    options.properties = {{"m", "QuickFourPlayer10"}};
    rooms.createRoom(a, "bots", options);
    rooms.raiseEvent(a, 173, std::monostate{});
    rooms.raiseEvent(a, 174, std::monostate{});
    EXPECT_TRUE(rooms.raiseEvent(a, 50, std::string("6;3")));
    rooms.createRoom(b, "private", {});
    rooms.raiseEvent(b, 171, std::monostate{});
    EXPECT_TRUE(rooms.raiseEvent(b, 50, std::string("6;3")));
    EXPECT_TRUE(rooms.commandLog("bots").empty());
}

}  // namespace

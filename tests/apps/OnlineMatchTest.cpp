// Online matches of several phones in one room over the in-process transport: the boards
// stay identical, leavers and silent players are handled, chat reaches the other phones,
// and the simulator replays a seed exactly.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "apps/sim/SimTable.hpp"
#include "apps/sim/Simulator.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/ChatWindowController.hpp"
#include "matchflow/GameFinishWindowController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "matchflow/PlayerAvatarController.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "server/rooms/InProcessRealtimeClient.hpp"
#include "server/rooms/RoomMatch.hpp"

namespace {

using apps::SimKind;
using apps::SimTable;

// step -> device -> digest, read back from a transcript.
std::map<int, std::map<int, std::string>> digests(const std::string& transcript) {
    std::map<int, std::map<int, std::string>> out;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(R"("type":"digest")") == std::string::npos) continue;
        auto field = [&](const std::string& key) {
            const auto at = line.find("\"" + key + "\":") + key.size() + 3;
            return line.substr(at, line.find_first_of(",}", at) - at);
        };
        out[std::stoi(field("step"))][std::stoi(field("device"))] = field("value");
    }
    return out;
}

struct OnlineCase {
    const char* name;
    int seats;
    int humans;
    match::MyGameMode mode;
    std::uint64_t seed = 21;
};

class OnlineMatch : public ::testing::TestWithParam<OnlineCase> {};

TEST_P(OnlineMatch, EveryPhonesBoardIsTheSameAfterEveryMove) {
    const auto& c = GetParam();
    std::ostringstream transcript;
    SimTable::Setup setup;
    setup.kind = SimKind::Online;
    setup.mode = c.mode;
    setup.seats = c.seats;
    setup.humans = c.humans;
    setup.seed = c.seed;
    setup.transcript = &transcript;
    SimTable table(setup);
    ASSERT_TRUE(table.playOut(20000)) << "the match did not end on every phone";
    const auto byStep = digests(transcript.str());
    ASSERT_GT(byStep.size(), 20u);
    for (const auto& [step, devices] : byStep) {
        ASSERT_EQ(static_cast<int>(devices.size()), c.humans) << "step " << step;
        for (const auto& [device, value] : devices) EXPECT_EQ(value, devices.at(0)) << "step " << step;
    }
    EXPECT_EQ(table.tally().order.size(), static_cast<std::size_t>(c.seats));
    // Every phone checked the room's dice once it revealed its seed.
    const auto rolls = server::RoomMatch::rollsOf(table.rooms().match("table")->commandLog()).size();
    ASSERT_TRUE(table.runUntil([&] { return table.rooms().match("table")->over(); }, 600));
    table.step();
    for (int d = 0; d < table.phones(); ++d)
        EXPECT_EQ(table.controller(d)->diceCheckText->get<platform::Text>()->text,
                  "Verify dice: " + std::to_string(rolls) + " of " + std::to_string(rolls) + " rolls agree")
            << "phone " << d;
}

INSTANTIATE_TEST_SUITE_P(Rooms, OnlineMatch,
                         ::testing::Values(OnlineCase{"twoPeople", 2, 2, match::MyGameMode::Classic},
                                           OnlineCase{"twoPeopleTwoComputers", 4, 2, match::MyGameMode::Master},
                                           OnlineCase{"fourPeopleQuick", 4, 4, match::MyGameMode::Quick},
                                           // A person's roll reaches the other phone while it still plays a
                                           // computer seat's walk: it waits there for its turn.
                                           OnlineCase{"rollAheadOfAComputersWalk", 4, 2, match::MyGameMode::Classic,
                                                      9}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

SimTable::Setup twoPhones() {
    SimTable::Setup setup;
    setup.kind = SimKind::Online;
    setup.seats = 2;
    setup.humans = 2;
    setup.seed = 5;
    return setup;
}

TEST(OnlineMatch, EachSeatShowsItsPlayersPicture) {
    SimTable table(twoPhones());
    auto* controller = table.controller(1);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(table.runUntil([&] { return controller->avatarOf(controller->localSeat()) != nullptr; }, 5))
        << "the seats are made";
    platform::Device::Scope scope(table.device(1));
    for (int s = 0; s < controller->seatCount(); ++s) {
        const auto* picture = controller->avatarOf(s)->Avatar->get<platform::Image>();
        EXPECT_EQ(picture->sprite, controller->seatAt(s)->avatar) << "seat " << s;
    }
    EXPECT_EQ(controller->avatarOf(controller->localSeat())->Avatar->get<platform::Image>()->sprite, "avatar_02");
}

TEST(OnlineMatch, APlayerLeavingDuringHisTurnPassesItAndTheOtherWins) {
    SimTable table(twoPhones());
    auto* a = table.controller(0);
    auto* b = table.controller(1);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(table.runUntil([&] { return a->currentPlayerIndex != a->localSeat(); }, 60));
    const int leaver = a->currentPlayerIndex;
    {
        platform::Device::Scope scope(table.device(1));
        table.device(1).service<platform::RealtimeClient>().leaveRoom();
    }
    ASSERT_TRUE(table.runUntil([&] { return a->FinishWindowActive; }, 5));
    auto* avatar = a->avatarOf(leaver);
    EXPECT_FALSE(avatar->Active);
    EXPECT_TRUE(avatar->leftRoomObject->activeSelf());
    ASSERT_EQ(a->matchEnd().placedSeats().size(), 1u) << "the leaver is not listed";
    EXPECT_EQ(a->matchEnd().placedSeats()[0], a->localSeat()) << "the one left playing is first";
    platform::Device::Scope scope(table.device(0));
    for (int i = 0; i < 4; ++i) {
        auto* pawn = a->seatAt(leaver)->pawn(i);
        EXPECT_EQ(pawn->currentPosition, -1) << "the leaver's pawns go home";
    }
    (void)b;
}

TEST(OnlineMatch, FiveMissedTurnsTakeTheSilentPlayerOut) {
    auto setup = twoPhones();
    SimTable table(setup);
    // Phone 1's person stops playing.
    {
        platform::Device::Scope scope(table.device(1));
        table.device(1).findComponent<matchflow::AutoPlayer>()->enabledPlay = false;
    }
    auto* a = table.controller(0);
    const int silent = 1 - a->localSeat();
    std::vector<std::string> silentPhoneMisses;
    const int sink = platform::Log::addSink([&](platform::LogLevel, std::string_view tag, std::string_view line) {
        if (tag == "device1" && line.rfind("TurnCount", 0) == 0) silentPhoneMisses.emplace_back(line);
    });
    const bool left = table.runUntil([&] { return table.device(1).activeScene() != "GameScene"; }, 2000);
    platform::Log::removeSink(sink);
    ASSERT_TRUE(left) << "the silent phone never left";
    ASSERT_FALSE(silentPhoneMisses.empty());
    EXPECT_EQ(silentPhoneMisses.back(), "TurnCount5") << "it leaves at its fifth miss";
    ASSERT_TRUE(table.runUntil([&] { return a->FinishWindowActive; }, 10));
    EXPECT_FALSE(a->avatarOf(silent)->Active) << "the other phone saw him leave";
    EXPECT_EQ(a->matchEnd().placedSeats(), std::vector<int>{a->localSeat()});
}

// A phone whose messages no longer reach the room: each of its person's turns is the room's
// once his clock ran out there, every phone shows the room's steps for him, and after five
// such turns he is out, on every phone, his own included.
TEST(OnlineMatch, TheRoomPlaysASilentPhonesTurnsAndTakesItsPlayerOutAfterFive) {
    std::ostringstream transcript;
    SimTable::Setup setup;
    setup.kind = SimKind::Online;
    setup.seats = 4;
    setup.humans = 2;
    setup.seed = 4;
    setup.transcript = &transcript;
    std::vector<server::MatchResult> results;
    SimTable table(setup);
    table.rooms().setResultNotifier([&](const server::MatchResult& r) { results.push_back(r); });
    auto* a = table.controller(0);
    ASSERT_TRUE(table.runUntil([&] { return !a->PlayersIDs.empty(); }, 5));
    {
        platform::Device::Scope scope(table.device(1));
        table.device(1).findComponent<matchflow::AutoPlayer>()->enabledPlay = false;
    }
    table.client(1).delaySends(1e6);  // not even its own clock's rolls reach the room
    const int silent = [&] {
        platform::Device::Scope scope(table.device(0));
        return a->GetPlayerPosition("p1");
    }();
    ASSERT_TRUE(table.runUntil([&] { return table.device(1).activeScene() != "GameScene"; }, 3000))
        << "the silent phone was never taken out";
    const auto* room = table.rooms().match("table");
    ASSERT_NE(room, nullptr);
    // His own clock counts each turn it saw run out, the room each turn it played: the fifth
    // takes him out, whichever counts it first.
    EXPECT_GE(room->missesOf(silent), 4);
    const auto& commands = room->commandLog();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const std::string& l) {
        return l.rfind("seat " + std::to_string(silent) + " rolls", 0) == 0 && l.ends_with(" (room)");
    })) << "the room rolled for him";
    ASSERT_TRUE(table.runUntil([&] { return a->FinishWindowActive && !results.empty() && results.back().over; }, 3000));
    EXPECT_FALSE(a->avatarOf(silent)->Active) << "phone 0 saw him go";
    for (const auto& [step, devices] : digests(transcript.str()))
        for (const auto& [device, value] : devices) EXPECT_EQ(value, devices.at(0)) << "step " << step;
    platform::Device::Scope scope(table.device(0));
    for (const auto& seat : results.back().seats)
        EXPECT_EQ(seat.placing, a->matchEnd().placeOf(a->GetPlayerPosition(seat.playerId))) << seat.playerId;
}

// The room plays its computer seats at once; a phone shows them with walks. A person who
// leaves while the other phone still shows a computer's turn must leave at the same point
// of the match on the phone as in the room, or their boards part and the room refuses the
// phone's next messages.
struct LeaveDuringAComputersTurn {
    std::uint64_t seed;
    int computerTurn;  // the last phone leaves at the start of the n-th computer turn phone 0 shows
    int humans = 2;    // of four seats; the others are computer seats
};

class LeaveDuringAComputersTurnTest : public ::testing::TestWithParam<LeaveDuringAComputersTurn> {};

TEST_P(LeaveDuringAComputersTurnTest, TheRoomAndThePhonesStayOnOneBoardToTheResult) {
    const auto& c = GetParam();
    std::ostringstream transcript;
    SimTable::Setup setup;
    setup.kind = SimKind::Online;
    setup.seats = 4;
    setup.humans = c.humans;
    setup.seed = c.seed;
    setup.transcript = &transcript;
    std::vector<server::MatchResult> results;  // outlives the table, whose room tells it
    SimTable table(setup);
    table.rooms().setResultNotifier([&](const server::MatchResult& r) { results.push_back(r); });
    std::vector<std::string> refusals;
    const int sink = platform::Log::addSink([&](platform::LogLevel, std::string_view, std::string_view line) {
        if (line.find("not relayed") != std::string_view::npos) refusals.emplace_back(line);
    });
    auto* a = table.controller(0);
    auto* board = table.device(0).findComponent<match::LudoGameController>(true);
    ASSERT_TRUE(table.runUntil([&] { return !a->PlayersIDs.empty(); }, 5));
    int computerTurns = 0, shown = -1;
    const bool reached = table.runUntil(
        [&] {
            if (board->currentSeatIsComputer() && a->currentPlayerIndex != shown) ++computerTurns;
            shown = board->currentSeatIsComputer() ? a->currentPlayerIndex : -1;
            return computerTurns == c.computerTurn;
        },
        2000);
    ASSERT_TRUE(reached) << "phone 0 never showed that many computer turns";
    const int leaver = c.humans - 1;
    {
        platform::Device::Scope scope(table.device(leaver));
        table.controller(leaver)->LeaveGame(false);
    }
    const auto staying = [&] {
        for (int d = 0; d < leaver; ++d)
            if (!table.controller(d)->FinishWindowActive) return false;
        return true;
    };
    const bool over = table.runUntil([&] { return staying() && !results.empty() && results.back().over; }, 3000);
    platform::Log::removeSink(sink);
    EXPECT_TRUE(refusals.empty()) << refusals.size() << " refused, first: " << refusals.front();
    ASSERT_TRUE(over) << "the match did not end on the phones and in the room";
    for (const auto& [step, devices] : digests(transcript.str())) {
        for (const auto& [device, value] : devices) {
            if (device < leaver) {
                EXPECT_EQ(value, devices.at(0)) << "step " << step << ", phone " << device;
            }
        }
    }
    platform::Device::Scope scope(table.device(0));
    for (const auto& seat : results.back().seats) {
        if (match::rules::isComputerSeatId(seat.playerId)) continue;
        const int s = a->GetPlayerPosition(seat.playerId);
        ASSERT_GE(s, 0) << seat.playerId;
        EXPECT_EQ(seat.placing, a->matchEnd().placeOf(s)) << seat.playerId << "'s place in the room and on the phone";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, LeaveDuringAComputersTurnTest,
                         // Moments at which the phones used to take the leave before the
                         // room did: refused moves, no result, or other places.
                         ::testing::Values(LeaveDuringAComputersTurn{1, 19}, LeaveDuringAComputersTurn{3, 43},
                                           LeaveDuringAComputersTurn{6, 37}, LeaveDuringAComputersTurn{1, 37, 3},
                                           LeaveDuringAComputersTurn{3, 13, 3}),
                         [](const auto& testCase) {
                             const auto& c = testCase.param;
                             return "seed" + std::to_string(c.seed) + "turn" + std::to_string(c.computerTurn) +
                                    "people" + std::to_string(c.humans);
                         });

// A person's phone is slow to the room on his turn: its clock's automatic roll reaches the room
// before the room's own clock for him runs out, or after, when the room has played his turn
// and refuses the late roll to him. Every phone ends on the room's board either way.
struct ClockCrossing {
    const char* name;
    double ownerDelay;   // seconds his messages take to reach the room, from his turn on
    bool roomPlaysTurn;  // the room's clock runs out first
};

class ClockCrossingTest : public ::testing::TestWithParam<ClockCrossing> {};

TEST_P(ClockCrossingTest, EveryPhoneAndTheRoomStayOnOneBoard) {
    const auto& c = GetParam();
    std::ostringstream transcript;
    auto setup = twoPhones();
    setup.transcript = &transcript;
    std::vector<server::MatchResult> results;
    SimTable table(setup);
    table.rooms().setResultNotifier([&](const server::MatchResult& r) { results.push_back(r); });
    std::vector<std::string> refusals;
    const int sink = platform::Log::addSink([&](platform::LogLevel, std::string_view, std::string_view line) {
        if (line.find("not relayed") != std::string_view::npos) refusals.emplace_back(line);
    });
    auto* watcher = table.controller(0);
    auto* owner = table.controller(1);
    ASSERT_TRUE(table.runUntil([&] { return !owner->PlayersIDs.empty(); }, 5));
    const int slow = owner->localSeat();
    const auto turnEverywhere = [&](int seat) {
        return watcher->currentPlayerIndex == seat && owner->currentPlayerIndex == seat;
    };
    // His person stops before a turn of his begins, so that nothing of his is under way.
    auto& ownerPlayer = *table.device(1).findComponent<matchflow::AutoPlayer>(true);
    ASSERT_TRUE(table.runUntil([&] { return turnEverywhere(watcher->localSeat()); }, 300));
    ownerPlayer.enabledPlay = false;
    ASSERT_TRUE(table.runUntil([&] { return turnEverywhere(slow); }, 300));
    table.client(1).delaySends(c.ownerDelay);
    table.runUntil([&] { return !turnEverywhere(slow); }, 40);
    table.runUntil([&] { return !table.client(1).sendsHeld(); }, 15);
    table.client(1).delaySends(0);
    ownerPlayer.enabledPlay = true;
    const bool over =
        table.runUntil([&] { return table.finishedEverywhere() && !results.empty() && results.back().over; }, 20000);
    platform::Log::removeSink(sink);
    ASSERT_TRUE(over) << "the match did not end on the phones and in the room";
    const auto* roomMatch = table.rooms().match("table");
    ASSERT_NE(roomMatch, nullptr);
    if (c.roomPlaysTurn) {
        EXPECT_GE(roomMatch->missesOf(slow), 1) << "the room played his turn";
    } else {
        EXPECT_EQ(roomMatch->missesOf(slow), 0);
    }
    if (c.roomPlaysTurn) {
        ASSERT_FALSE(refusals.empty()) << "his late roll is refused";
        EXPECT_NE(refusals[0].find("event 50"), std::string::npos) << refusals[0];
    } else {
        EXPECT_TRUE(refusals.empty()) << refusals.size() << " refused, first: " << refusals.front();
    }
    for (const auto& [step, devices] : digests(transcript.str()))
        for (const auto& [device, value] : devices) EXPECT_EQ(value, devices.at(0)) << "step " << step;
    for (int d = 0; d < 2; ++d) {
        platform::Device::Scope scope(table.device(d));
        auto* board = table.device(d).findComponent<match::LudoGameController>(true);
        EXPECT_TRUE(board->rulesBoard().pawns == roomMatch->board().pawns) << "phone " << d << "'s board";
        for (const auto& seat : results.back().seats)
            EXPECT_EQ(seat.placing,
                      table.controller(d)->matchEnd().placeOf(table.controller(d)->GetPlayerPosition(seat.playerId)))
                << seat.playerId << "'s place in the room and on phone " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, ClockCrossingTest,
                         // His clock's automatic roll leaves 20 s into his turn; the room's clock for him
                         // runs out at 25 s.
                         ::testing::Values(ClockCrossing{"hisRollComesFirst", 2, false},
                                           ClockCrossing{"theRoomsClockComesFirst", 9, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Puts two pawns of a seat on one square of its path as a joint, without a walk.
void placeJoint(match::PlayerObject& seat, int first, int second, int pathIndex) {
    auto* main = seat.pawn(first);
    auto* other = seat.pawn(second);
    for (auto* pawn : {main, other}) {
        if (auto* square = pawn->currentSquare()) square->RemovePawn(pawn);
        pawn->currentPosition = pathIndex;
        pawn->isOnBoard = true;
        pawn->path[static_cast<std::size_t>(pathIndex)]->pawns.push_back(pawn);
        pawn->object().setWorldPosition(pawn->path[static_cast<std::size_t>(pathIndex)]->object().worldPosition());
    }
    main->pawnInJoint = other;
    other->pawnInJoint = main;
    main->mainInJoint = true;
    other->mainInJoint = false;
}

// Master, nobody has captured: on each seat's path a joint waits before the home column
// for a capture that can never come, and the other joint is stuck behind it.
TEST(OnlineMatch, ADeadlockedBoardIsADrawOnEveryPhoneAndEachReturnsItsOwnFee) {
    auto setup = twoPhones();
    setup.mode = match::MyGameMode::Master;
    SimTable table(setup);
    table.step();  // the seats are made as the scene starts
    for (int d = 0; d < 2; ++d) {
        platform::Device::Scope scope(table.device(d));
        for (auto& seat : table.controller(d)->seats()) {
            placeJoint(seat, 0, 1, 50);
            placeJoint(seat, 2, 3, 49);
        }
        table.device(d).findComponent<match::LudoGameController>()->readBoardAgain();
    }
    ASSERT_TRUE(table.runUntil([&] { return table.finishedEverywhere(); }, 120)) << "the next roll ends the match";
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE("phone " + std::to_string(d));
        platform::Device::Scope scope(table.device(d));
        auto* gui = table.controller(d);
        EXPECT_TRUE(gui->matchEnd().drawn());
        EXPECT_TRUE(gui->matchEnd().placedSeats().empty()) << "nobody is placed";
        EXPECT_EQ(gui->positionText->get<platform::Text>()->text, "Draw: no moves left") << "a free room";
        const auto& window = *gui->GameFinishWindow;
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_TRUE(window.AvatarsMain[slot]->activeSelf()) << "both seats are listed";
            EXPECT_FALSE(window.placeIndicators[slot]->activeSelf()) << "without a placing";
        }
        for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(window.Outcomes[slot]->get<platform::Text>()->text, "");
        const auto& ledger = table.device(d).service<match::CoinLedger>();
        ASSERT_EQ(ledger.deductions.size(), 1u);
        EXPECT_EQ(ledger.refunds, ledger.deductions) << "this phone's own fee comes back, once";
        EXPECT_TRUE(ledger.credits.empty()) << "nobody wins";
    }
}

TEST(OnlineMatch, ChatTextsAndEmojiReachTheSendersSeatOnTheOtherPhone) {
    auto setup = twoPhones();
    setup.autoplay = false;
    SimTable table(setup);
    auto send = [&](auto action) {
        platform::Device::Scope scope(table.device(0));
        action(*table.device(0).findComponent<matchflow::ChatWindowController>());
    };
    auto bubbleOnPhone1 = [&]() -> match::PlayerObject& {
        platform::Device::Scope scope(table.device(1));
        auto* gui = table.controller(1);
        return *gui->seatAt(1 - gui->localSeat());
    };
    auto text = [&] { return bubbleOnPhone1().ChatBubbleText->get<platform::Text>()->text; };

    send([](auto& chat) { chat.SendMessageEvent("Well played"); });
    table.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(text(), "Well played");
    EXPECT_TRUE(bubbleOnPhone1().ChatBubbleText->activeSelf());

    send([](auto& chat) { chat.SendMessageEvent(";D"); });
    table.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(text(), "Well played") << "';D' cannot be told apart from its nickname field";

    send([](auto& chat) { chat.SendMessageEventEmoji(500); });
    table.runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(bubbleOnPhone1().ChatbubbleImage->activeSelf());
    EXPECT_EQ(bubbleOnPhone1().ChatbubbleImage->get<platform::Image>()->sprite, "emoji_72")
        << "an index beyond the images shows the last one";
}

TEST(Simulator, TheSameArgumentsGiveTheSameTranscript) {
    auto run = [](SimKind kind) {
        apps::SimOptions options;
        options.kind = kind;
        options.players = 4;
        options.humans = 2;
        options.matches = 2;
        options.seed = 9;
        std::ostringstream out;
        apps::Simulator(options).run(&out);
        return out.str();
    };
    for (SimKind kind : {SimKind::Computer, SimKind::Local, SimKind::Online}) {
        const std::string first = run(kind);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, run(kind));
    }
}

}  // namespace

// Phones against the real services on loopback: each logs in to the game backend, reaches
// the room service over ENet, looks for the same table, meets the others in one room and
// plays the match out, its rolls and moves checked by the room, which plays the computer
// seats itself and records the result.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/APIManager.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "server/ProgramRun.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomMatch.hpp"
#include "server/rooms/RoomService.hpp"
#include "tests/apps/NetworkPhones.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using apps::testing::NetworkPhone;
using apps::testing::Phones;
using apps::testing::reachLobby;
using apps::testing::stepUntil;
using match::GameManager;

bool allStarted(Phones& phones) {
    return stepUntil(
        phones,
        [&] {
            for (auto& p : phones)
                if (!p->controller()) return false;
            return true;
        },
        3000);
}

// Every phone's people are played by an AutoPlayer until the results show on every phone.
bool playedOut(Phones& phones) {
    unsigned seed = 7;
    for (auto& p : phones) {
        if (p->device.findPath(scenes::GameSceneBuilder::kName + std::string("/AutoPlayer"))) continue;
        auto* root = p->device.findActive(scenes::GameSceneBuilder::kName);
        if (!root) return false;
        root->addChild("AutoPlayer").addComponent<matchflow::AutoPlayer>(seed++, 0.2, 0.4);
    }
    return stepUntil(
        phones,
        [&] {
            for (auto& p : phones)
                if (!p->controller()->FinishWindowActive) return false;
            return true;
        },
        40000, 0.17);
}

std::vector<std::string> placingsOn(NetworkPhone& p) {
    auto* gui = p.controller();
    return p.in([&] {
        std::vector<std::string> ids;
        for (int s : gui->matchEnd().placedSeats()) ids.push_back(gui->seatAt(s)->id);
        return ids;
    });
}

// Random matchmaking for the phone's table, with its wait for people before computer seats.
bool searchTable(NetworkPhone& p, double wait) {
    return p.in([&] {
        auto& matchmaker = online::Matchmaker::of(p.device);
        matchmaker.playerWaitSeconds = wait;
        return matchmaker.JoinRoomAndStartGame();
    });
}

// The match's seats on a phone, in the board's order.
std::vector<std::string> seatsOn(NetworkPhone& p) {
    auto* gui = p.controller();
    return p.in([&] {
        std::vector<std::string> ids;
        for (const auto& seat : gui->seats()) ids.push_back(seat.id);
        return ids;
    });
}

// A few frames for the match scenes to seat their players.
void settle(Phones& phones) {
    stepUntil(
        phones, [] { return false; }, 5);
}

std::vector<std::string> sorted(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The room's own record of its match: its command log and the result it told.
struct RoomRecord {
    std::vector<std::string> commands;
    std::optional<server::MatchResults::Result> result;
};

RoomRecord recordOf(backend::testing::LiveBackend& server, const std::string& room, const std::string& player) {
    RoomRecord record;
    server.service().rooms()->inspect(
        [&](server::RoomService& rooms, server::ChatService&) { record.commands = rooms.commandLog(room); });
    record.result = server.latestResultOf(player);
    return record;
}

TEST(NetworkMatchTest, TwoPhonesPickTheSameTableMeetAndPlayToTheEnd) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2, {match::MyGameType::TwoPlayer, true});
    ASSERT_TRUE(reachLobby(phones)) << "both phones reach the lobby";
    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return online::Matchmaker::of(p->device).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(allStarted(phones)) << "both phones start the match";

    EXPECT_EQ(phones[0]->rooms->roomName(), phones[1]->rooms->roomName()) << "one room";
    const auto idOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().localPlayerId; }); };
    const auto opponentOf = [](NetworkPhone& p) {
        return p.in([] { return GameManager::Instance().opponentsIDs[0].value_or(""); });
    };
    EXPECT_EQ(opponentOf(*phones[0]), idOf(*phones[1]));
    EXPECT_EQ(opponentOf(*phones[1]), idOf(*phones[0]));
    EXPECT_EQ(phones[0]->in([] { return GameManager::Instance().firstPlayerInGame; }),
              phones[1]->in([] { return GameManager::Instance().firstPlayerInGame; }));

    const std::string room = phones[0]->rooms->roomName();
    ASSERT_TRUE(playedOut(phones)) << "the match ends on both phones";
    const auto record = recordOf(server, room, idOf(*phones[0]));
    ASSERT_TRUE(record.result.has_value()) << "the room recorded the match it checked";
    // Its dice check out on both phones and with the operator's check of the stored match.
    const auto rolls = std::to_string(server::RoomMatch::rollsOf(record.commands).size());
    const std::string agree = rolls + " of " + rolls + " rolls agree";
    for (auto& p : phones)
        EXPECT_TRUE(stepUntil(
            phones,
            [&] { return p->controller()->diceCheckText->get<platform::Text>()->text == "Verify dice: " + agree; },
            300))
            << p->controller()->diceCheckText->get<platform::Text>()->text;
    const auto matchId = phones[0]->in([] { return GameManager::Instance().matchId; });
    EXPECT_EQ(matchId, record.result->matchId);
    const auto verified = testing_support::runProgram(std::string(PEBBLE_SERVER_PROGRAM) + " verify '" + matchId +
                                                      "' --data-dir '" + server.dataDir().string() + "'");
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find(agree), std::string::npos) << verified.output;
    // Quick can freeze with no pawn able to move: which way a match goes depends on how the
    // network interleaves the phones, so a draw is a proper end too, and returns both fees.
    const bool drawn = phones[0]->controller()->matchEnd().drawn();
    EXPECT_EQ(phones[1]->controller()->matchEnd().drawn(), drawn) << "both phones end the same way";
    EXPECT_EQ(record.result->draw, drawn) << "as the room recorded it";
    if (drawn) {
        for (auto& p : phones)
            EXPECT_TRUE(stepUntil(
                phones, [&] { return server.balance(p->name) == "50"; }, 600))
                << server.balance(p->name);
        return;
    }
    const auto placings = placingsOn(*phones[0]);
    ASSERT_FALSE(placings.empty());
    EXPECT_EQ(placingsOn(*phones[1]).at(0), placings[0]) << "both phones name the same winner";
    for (const auto& seat : record.result->seats)
        EXPECT_EQ(seat.placing == 1, seat.playerId == placings[0]) << seat.playerId;

    // Both fees were taken through the REST backend and the winner's phone was paid once.
    const bool firstWon = placings[0] == idOf(*phones[0]);
    auto& winner = *phones[firstWon ? 0 : 1];
    auto& loser = *phones[firstWon ? 1 : 0];
    const auto paid = [&] { return server.balance(winner.name) == "58"; };
    EXPECT_TRUE(stepUntil(phones, paid, 600)) << server.balance(winner.name);
    EXPECT_EQ(server.balance(loser.name), "40");
    winner.in([] {
        platform::Device::current().service<match::CoinLedger>().AddCoins(platform::Money::coins(18));
    });  // claimed again: answered from what was paid, moving nothing
    EXPECT_TRUE(stepUntil(
        phones, [&] { return winner.client.api->requestsInFlight() == 0; },
        static_cast<int>(backend::APIManager::kResultClaimPatienceSeconds) + 120, 1.0));
    EXPECT_EQ(server.balance(winner.name), "58") << "the winner is credited once";
    EXPECT_EQ(server.ledgerRows(winner.name, ""), 2) << "the fee and one winning";
}

TEST(NetworkMatchTest, AFourSeatRoomOfTwoPeopleIsFilledWithComputerSeatsAfterTheWaitAndPlayedAlike) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2, {match::MyGameType::FourPlayer});
    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(reachLobby(phones));
    for (auto& p : phones)
        ASSERT_TRUE(p->in([&] {
            auto& matchmaker = online::Matchmaker::of(p->device);
            matchmaker.playerWaitSeconds = 20;  // the wait is a setting; 1800 s in the game
            return matchmaker.JoinRoomAndStartGame();
        }));
    ASSERT_TRUE(allStarted(phones)) << "the master fills the room with computer seats and starts";
    const std::string room = phones[0]->rooms->roomName();
    EXPECT_EQ(phones[1]->rooms->roomName(), room);
    ASSERT_TRUE(playedOut(phones)) << "the match ends on both phones";
    const auto placings = placingsOn(*phones[0]);
    ASSERT_FALSE(placings.empty());
    EXPECT_EQ(placingsOn(*phones[1]).at(0), placings[0]) << "both phones name the same winner";
    for (auto& p : phones) {
        const auto seats = seatsOn(*p);
        EXPECT_EQ(seats.size(), 4u);
        EXPECT_EQ(
            std::count_if(seats.begin(), seats.end(), [](const std::string& id) { return id.starts_with("_BOT"); }), 2);
    }

    const auto idOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().localPlayerId; }); };
    const auto record = recordOf(server, room, idOf(*phones[0]));
    EXPECT_TRUE(std::any_of(record.commands.begin(), record.commands.end(), [](const std::string& c) {
        return c.ends_with("(computer)");
    })) << "the room played the computer seats";
    ASSERT_TRUE(record.result.has_value()) << "the room recorded the match it checked";
    for (const auto& seat : record.result->seats)
        EXPECT_EQ(seat.placing == 1, seat.playerId == placings[0]) << "the room's winner is the phones' winner";
}

// Two people with accounts at the four-player table of fee 10 and winning 36, two computer
// seats after the wait: each person's fee is taken through the REST backend, and the only
// money that comes back is what the room's recorded result allows (the winning to a person
// placed first, a fee to a person still racing on a frozen board; nothing for a computer's win).
TEST(NetworkMatchTest, AFourSeatRoomTakesEachPersonsFeeThroughTheBackendAndPaysOnlyWhatItsResultAllows) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2, {match::MyGameType::FourPlayer, true});
    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(reachLobby(phones));
    for (auto& p : phones)
        ASSERT_TRUE(p->in([&] {
            auto& gm = GameManager::Instance();
            gm.currentWinningAmount = gm.payoutCoins = platform::Money::coins(36);
            auto& matchmaker = online::Matchmaker::of(p->device);
            matchmaker.playerWaitSeconds = 20;
            return matchmaker.JoinRoomAndStartGame();
        }));
    ASSERT_TRUE(allStarted(phones));
    const std::string room = phones[0]->rooms->roomName();
    EXPECT_EQ(phones[1]->rooms->roomName(), room);
    for (auto& p : phones)
        EXPECT_TRUE(stepUntil(
            phones, [&] { return server.balance(p->name) == "40"; }, 600))
            << "the fee is taken: " << server.balance(p->name);
    ASSERT_TRUE(playedOut(phones));
    const auto record = recordOf(server, room, phones[0]->playerId());
    ASSERT_TRUE(record.result.has_value());
    ASSERT_EQ(record.result->seats.size(), 4u);

    const auto expectedOf = [&](NetworkPhone& p) {
        const auto id = p.playerId();
        for (const auto& seat : record.result->seats)
            if (seat.playerId == id)
                return std::to_string(40 + (seat.placing == 1 ? 36 : 0) +
                                      (record.result->draw && seat.feeReturned ? 10 : 0));
        return std::string("<no seat of ") + id + ">";
    };
    for (auto& p : phones)
        EXPECT_TRUE(stepUntil(
            phones, [&] { return server.balance(p->name) == expectedOf(*p); }, 600))
            << p->name << ": " << server.balance(p->name) << ", not " << expectedOf(*p);
    // Once every claim has had its answer (one refused as no recorded win gives up in the end),
    // nothing more was paid.
    EXPECT_TRUE(stepUntil(
        phones,
        [&] {
            return phones[0]->client.api->requestsInFlight() == 0 && phones[1]->client.api->requestsInFlight() == 0;
        },
        static_cast<int>(backend::APIManager::kResultClaimPatienceSeconds) + 120, 1.0));
    for (auto& p : phones) EXPECT_EQ(server.balance(p->name), expectedOf(*p)) << p->name;
}

// A creator still alone looks for another room now and then; that must not start the wait
// for players over again, or a lone player would never get his computer opponent. Without the
// operator's switch he gets none: he keeps looking, and Cancel takes him out.
TEST(NetworkMatchTest, ALonePlayerIsGivenAComputerOpponentAfterOneWaitOnlyWhenTheOperatorAllowsIt) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 1);
    auto& phone = *phones[0];
    ASSERT_TRUE(phone.readComputerSwitch()) << "\"Off\", the server's default";
    ASSERT_TRUE(reachLobby(phones));
    constexpr double kWait = 20;  // several looks for another room fall inside it
    const auto matchmaker = [&]() -> online::Matchmaker& {
        return phone.in([&]() -> online::Matchmaker& { return online::Matchmaker::of(phone.device); });
    };
    const auto search = [&] {
        return phone.in([&] {
            matchmaker().playerWaitSeconds = kWait;
            return matchmaker().JoinRoomAndStartGame();
        });
    };
    ASSERT_TRUE(search());
    stepUntil(
        phones, [&] { return phone.controller() != nullptr; }, static_cast<int>(4 * kWait / 0.1));
    EXPECT_EQ(phone.controller(), nullptr) << "no computer opponent while the switch is off";
    EXPECT_TRUE(matchmaker().searching());
    EXPECT_TRUE(phone.in([&] { return matchmaker().waitingWithoutComputers(); }));
    EXPECT_FALSE(phone.in([] { return GameManager::Instance().opponentsIDs[0].has_value(); }));
    ASSERT_TRUE(phone.in([&] { return matchmaker().cancel(); })) << "the way out";
    ASSERT_TRUE(stepUntil(
        phones, [&] { return !phone.rooms->inRoom() && !phone.rooms->awaitingJoin(); }, 600));

    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(search());
    const double searchedAt = phone.device.time();
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phone.controller() != nullptr; }, 3000))
        << "the computer takes the empty seat after the wait";
    EXPECT_LT(phone.device.time() - searchedAt, 3 * kWait) << "after one wait, not one per look";
    EXPECT_TRUE(phone.in([] { return GameManager::Instance().opponentsIDs[0].value_or("").starts_with("_BOT"); }));
}

TEST(NetworkMatchTest, AMasterWhoLeavesBeforeTheStartHandsTheWaitToTheOtherAndAFailedJoinMakesARoom) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2, {match::MyGameType::FourPlayer});
    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(reachLobby(phones));
    // The wait is long enough for the second phone to join on a loaded machine.
    const auto search = [](NetworkPhone& p) { return searchTable(p, 30); };
    // The first finds no room (its random join fails) and makes one; the second joins it.
    ASSERT_TRUE(search(*phones[0]));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[0]->rooms->inRoom(); }, 3000));
    EXPECT_TRUE(phones[0]->rooms->isMasterClient());
    ASSERT_TRUE(search(*phones[1]));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[1]->rooms->players().size() == 2; }, 3000));
    const std::string room = phones[1]->rooms->roomName();
    EXPECT_EQ(phones[0]->rooms->roomName(), room);

    phones[0]->in([&] { online::Matchmaker::of(phones[0]->device).cancel(); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[1]->rooms->isMasterClient(); }, 3000))
        << "the master hand-over";
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[1]->controller() != nullptr; }, 3000))
        << "the new master waits, fills the room with computer seats and starts";
    EXPECT_EQ(phones[0]->controller(), nullptr);
    phones.erase(phones.begin());
    ASSERT_TRUE(playedOut(phones));
    const auto me = phones[0]->in([] { return GameManager::Instance().localPlayerId; });
    const auto record = recordOf(server, room, me);
    ASSERT_TRUE(record.result.has_value());
    ASSERT_EQ(record.result->seats.size(), 4u);
    EXPECT_EQ(std::count_if(record.result->seats.begin(), record.result->seats.end(),
                            [](const auto& seat) { return seat.playerId.starts_with("_BOT"); }),
              3);
    EXPECT_EQ(placingsOn(*phones[0]).at(0), [&] {
        for (const auto& seat : record.result->seats)
            if (seat.placing == 1) return seat.playerId;
        return std::string();
    }());
}

TEST(NetworkMatchTest, APlayerWhoLeavesTheMatchLosesAndTheOtherIsRecordedTheWinner) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2);
    ASSERT_TRUE(reachLobby(phones));
    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return online::Matchmaker::of(p->device).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(allStarted(phones));
    const std::string room = phones[0]->rooms->roomName();
    const auto idOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().localPlayerId; }); };
    const std::string stayer = idOf(*phones[1]);
    stepUntil(
        phones, [] { return false; }, 30);  // a few turns
    phones[0]->in([&] { phones[0]->controller()->LeaveGame(false); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[1]->controller()->FinishWindowActive; }, 600));
    EXPECT_EQ(placingsOn(*phones[1]).at(0), stayer);
    const auto record = recordOf(server, room, stayer);
    ASSERT_TRUE(record.result.has_value());
    for (const auto& seat : record.result->seats)
        EXPECT_EQ(seat.placing == 1, seat.playerId == stayer) << seat.playerId;
}

// A server that stops ends the match under way: both phones leave it saying why, and both
// fees come back.
TEST(NetworkMatchTest, AServerThatStopsDuringTheMatchSendsBothPhonesOutWithTheirFeesBack) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2, {match::MyGameType::TwoPlayer, true});
    ASSERT_TRUE(reachLobby(phones));
    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return online::Matchmaker::of(p->device).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(allStarted(phones));
    for (auto& p : phones)
        ASSERT_TRUE(stepUntil(
            phones, [&] { return server.balance(p->name) == "40"; }, 600))
            << server.balance(p->name);
    const auto rolled = [](NetworkPhone& p) {
        return p.in([&] {
            const auto* board = p.device.findComponent<match::LudoGameController>(true);
            return board && !board->roomRolls().empty();
        });
    };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return rolled(*phones[0]) && rolled(*phones[1]); }, 600));
    // The phones go on reading meanwhile, as phones do while the server gives them a moment.
    std::thread stopping([&] { server.service().drain(); });
    const bool told = stepUntil(
        phones, [&] { return phones[0]->controller() == nullptr && phones[1]->controller() == nullptr; }, 600);
    stopping.join();
    EXPECT_TRUE(told);
    for (auto& p : phones) {
        EXPECT_TRUE(stepUntil(
            phones, [&] { return p->controller() == nullptr; }, 600))
            << p->name << " left the match";
        // The menu it went back to says why.
        const auto* dialog = p->device.findComponent<platform::Dialog>(true);
        ASSERT_NE(dialog, nullptr) << p->name;
        EXPECT_TRUE(dialog->shown());
        EXPECT_EQ(dialog->text(), matchflow::GameGUIController::kEndedByTheServer);
        EXPECT_EQ(server.balance(p->name), "50");
    }
}

// The master's link is slow: it hears of a person who joined just before its 173 reached the
// room only after its own countdown, and started with a computer in his place while the room
// and the other phones seated him. Its start now waits for an answer the room sends after all
// it told before, so every phone seats him, and the one computer the room names.
TEST(NetworkMatchTest, APersonTheMasterHearsOfLateIsSeatedOnEveryPhoneAsTheRoomSeatsHim) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 3, {match::MyGameType::FourPlayer});
    phones[0]->rooms->setLinkFaults({0, 300, 1});  // every datagram of the master held 0.3 s
    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(reachLobby(phones));
    auto& master = *phones[0];
    ASSERT_TRUE(searchTable(master, 2));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return master.rooms->inRoom(); }, 3000));
    ASSERT_TRUE(searchTable(*phones[1], 1800));
    // Short frames while the master waits to hear of him, so it does not look for another room.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return master.rooms->players().size() == 2; }, 3000, 0.01));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return master.rooms->traffic().toOthers > 0; }, 3000))
        << "the master's wait ends and it sends 173";
    ASSERT_TRUE(searchTable(*phones[2], 1800));
    ASSERT_TRUE(allStarted(phones));
    settle(phones);
    const auto expected = sorted({phones[0]->playerId(), phones[1]->playerId(), phones[2]->playerId(), "_BOT2"});
    for (auto& p : phones) EXPECT_EQ(sorted(seatsOn(*p)), expected) << p->name;
}

// A person who leaves while the room fills up with computers frees a seat below the computers'
// ones: the phones used to leave it empty or name the computers apart from the room.
TEST(NetworkMatchTest, APersonWhoLeavesDuringTheComputerFillLeavesTheSeatsAsTheRoomHasThem) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 3, {match::MyGameType::FourPlayer});
    ASSERT_TRUE(apps::testing::allowComputerSeats(server, phones));
    ASSERT_TRUE(reachLobby(phones));
    ASSERT_TRUE(searchTable(*phones[0], 20));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[0]->rooms->inRoom(); }, 3000));
    for (int i : {1, 2}) ASSERT_TRUE(searchTable(*phones[static_cast<std::size_t>(i)], 1800));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[0]->rooms->players().size() == 3; }, 3000));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[0]->rooms->traffic().toOthers > 0; }, 3000))
        << "the master's wait ends and it sends 173";
    ASSERT_TRUE(phones[1]->in([&] { return online::Matchmaker::of(phones[1]->device).cancel(); }));
    auto& master = *phones[0];
    auto& stayer = *phones[2];
    ASSERT_TRUE(stepUntil(
        phones, [&] { return master.controller() && stayer.controller(); }, 3000));
    settle(phones);
    const auto expected = sorted({master.playerId(), stayer.playerId(), "_BOT1", "_BOT2"});
    for (auto* p : {&master, &stayer}) EXPECT_EQ(sorted(seatsOn(*p)), expected) << p->name;
    EXPECT_EQ(phones[1]->controller(), nullptr);
}

// A creator alone looks for another room now and then. On a slow link he used to look just as
// somebody had joined his room, leave it to him and hop to another: he now leaves only once the
// service's answer to a question asked then shows that nobody came.
TEST(NetworkMatchTest, ACreatorOnASlowLinkKeepsHisRoomForTheOneWhoJoinsIt) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2);
    auto& creator = *phones[0];
    creator.rooms->setLinkFaults({0, 500, 1});  // every datagram of the creator held 0.5 s
    ASSERT_TRUE(reachLobby(phones));
    ASSERT_TRUE(searchTable(creator, 1800));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return creator.rooms->inRoom(); }, 3000));
    const std::string room = creator.rooms->roomName();
    ASSERT_TRUE(searchTable(*phones[1], 1800));
    ASSERT_TRUE(allStarted(phones));
    for (auto& p : phones) EXPECT_EQ(p->rooms->roomName(), room) << p->name;
    EXPECT_TRUE(creator.rooms->isMasterClient()) << "he never left the room he made";
}

}  // namespace

// Phones against the real services on loopback: each logs in to the game backend, reaches
// the room service over ENet, looks for the same table, meets the others in one room and
// plays the match out, its rolls and moves checked by the room, which plays the computer
// seats itself and records the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendCoinLedger.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/GameBackendClient.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"
#include "tests/backend/ClientDevice.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using match::GameManager;

struct NetworkPhone {
    // With an account the phone signs up and logs in through the login screen's APIManager,
    // whose start-up links its game-backend player to the account, and pays its fee and
    // claims its winning through the REST backend as the game does; without one it only
    // logs in to the game backend.
    NetworkPhone(backend::testing::LiveBackend& server, int index, match::MyGameType type, bool account = false)
        : client(
              server.baseUrl(),
              platform::Device::Options{"phone" + std::to_string(index), 40u + static_cast<unsigned>(index), {}, true}),
          device(client.device),
          name("net" + std::to_string(index)) {
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(1));
        device.installService<match::GameBackend>(
            std::make_unique<online::GameBackendClient>(device, server.baseUrl()));
        auto realtime = std::make_unique<platform::EnetRealtimeClient>(device);
        realtime->setFrameWait(std::chrono::milliseconds(1));
        rooms = realtime.get();
        device.installService<platform::RealtimeClient>(std::move(realtime));
        scenes::GameSceneBuilder::registerScenes(device);
        platform::Device::Scope scope(device);
        if (account) {
            // The login screen's manager lives across scenes, as in the game.
            device.keepAcrossLoads(*device.findPath("Login"));
            device.installService<match::CoinLedger>(std::make_unique<backend::BackendCoinLedger>(device));
            // As the start scene has it: a login goes on with the online start-up.
            client.api->onSignedIn = [](const match::DeploymentSettings& deployment, const std::string& session) {
                online::OnlineManager::instance().Login(deployment, session);
            };
            client.signUp(name);
            server.credit(name, "50");
            client.logIn(name);  // reads the record and starts the online start-up with its session
            client.api->Betting();
            EXPECT_TRUE(client.settle());
            device.preferences().setInt(match::StaticStrings::FinishingKey, 1);  // as the menu's table button
        } else {
            online::OnlineManager::instance().Login(match::DeploymentSettings{});
        }
        auto& gm = GameManager::Instance();
        gm.mode = match::MyGameMode::Quick;
        gm.type = type;
        gm.currentBetAmount = platform::Money::coins(10);
        gm.currentWinningAmount = gm.payoutCoins = platform::Money::coins(18);  // the first two-player table
        gm.coinsCount = platform::Money::coins(50);
        gm.nameMy = "Player " + std::to_string(index + 1);
        rooms->setLocalPlayerProperty("name", gm.nameMy);
        rooms->setLocalPlayerProperty("avatarId", std::to_string(index));
    }
    template <class F>
    auto in(F f) {
        platform::Device::Scope scope(device);
        return f();
    }
    matchflow::GameGUIController* controller() { return device.findComponent<matchflow::GameGUIController>(true); }

    backend::testing::ClientDevice client;
    platform::Device& device;
    std::string name;
    platform::EnetRealtimeClient* rooms = nullptr;
};

bool stepUntil(std::vector<std::unique_ptr<NetworkPhone>>& phones, const std::function<bool()>& done, int frames,
               double frame = 0.1) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        for (auto& p : phones) p->device.step(frame);
    }
    return done();
}

bool allInLobby(std::vector<std::unique_ptr<NetworkPhone>>& phones) {
    return stepUntil(
        phones,
        [&] {
            for (auto& p : phones)
                if (!p->in([] { return online::OnlineManager::instance().isInLobby(); })) return false;
            return true;
        },
        3000);
}

bool allStarted(std::vector<std::unique_ptr<NetworkPhone>>& phones) {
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
bool playedOut(std::vector<std::unique_ptr<NetworkPhone>>& phones) {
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
        for (int s : gui->matchEnd().placedSeats())
            ids.push_back(GameManager::Instance().playerObjects[static_cast<std::size_t>(s)].id);
        return ids;
    });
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
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    for (int i = 0; i < 2; ++i)
        phones.push_back(std::make_unique<NetworkPhone>(server, i, match::MyGameType::TwoPlayer, true));
    ASSERT_TRUE(allInLobby(phones)) << "both phones reach the lobby";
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
    });  // claimed again
    // Refused as no recorded win, it is asked again until the claim gives up.
    EXPECT_TRUE(stepUntil(
        phones, [&] { return winner.client.api->requestsInFlight() == 0; },
        static_cast<int>(backend::APIManager::kResultClaimPatienceSeconds) + 120, 1.0));
    EXPECT_EQ(server.balance(winner.name), "58") << "the winner is credited once";
    EXPECT_EQ(server.ledgerRows(winner.name, ""), 2) << "the fee and one winning";
}

TEST(NetworkMatchTest, AFourSeatRoomOfTwoPeopleIsFilledWithComputerSeatsAfterTheWaitAndPlayedAlike) {
    backend::testing::LiveBackend server(true);
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    for (int i = 0; i < 2; ++i)
        phones.push_back(std::make_unique<NetworkPhone>(server, i, match::MyGameType::FourPlayer));
    ASSERT_TRUE(allInLobby(phones));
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
        const auto seats = p->in([] {
            std::vector<std::string> ids;
            for (const auto& seat : GameManager::Instance().playerObjects) ids.push_back(seat.id);
            return ids;
        });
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

// A creator still alone looks for another room now and then; that must not start the wait
// for players over again, or a lone player would never get his computer opponent.
TEST(NetworkMatchTest, ALonePlayerIsGivenAComputerOpponentAfterOneWaitThoughHeLooksForOtherRooms) {
    backend::testing::LiveBackend server(true);
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    phones.push_back(std::make_unique<NetworkPhone>(server, 0, match::MyGameType::TwoPlayer));
    ASSERT_TRUE(allInLobby(phones));
    constexpr double kWait = 20;  // several looks for another room fall inside it
    ASSERT_TRUE(phones[0]->in([&] {
        auto& matchmaker = online::Matchmaker::of(phones[0]->device);
        matchmaker.playerWaitSeconds = kWait;
        return matchmaker.JoinRoomAndStartGame();
    }));
    const double searchedAt = phones[0]->device.time();
    ASSERT_TRUE(stepUntil(
        phones, [&] { return phones[0]->controller() != nullptr; }, 3000))
        << "the computer takes the empty seat after the wait";
    EXPECT_LT(phones[0]->device.time() - searchedAt, 3 * kWait) << "after one wait, not one per look";
    EXPECT_TRUE(phones[0]->in([] { return GameManager::Instance().opponentsIDs[0].value_or("").starts_with("_BOT"); }));
}

TEST(NetworkMatchTest, AMasterWhoLeavesBeforeTheStartHandsTheWaitToTheOtherAndAFailedJoinMakesARoom) {
    backend::testing::LiveBackend server(true);
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    for (int i = 0; i < 2; ++i)
        phones.push_back(std::make_unique<NetworkPhone>(server, i, match::MyGameType::FourPlayer));
    ASSERT_TRUE(allInLobby(phones));
    const auto search = [](NetworkPhone& p) {
        return p.in([&] {
            auto& matchmaker = online::Matchmaker::of(p.device);
            matchmaker.playerWaitSeconds = 30;  // long enough for the second phone to join on a loaded machine
            return matchmaker.JoinRoomAndStartGame();
        });
    };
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
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    for (int i = 0; i < 2; ++i)
        phones.push_back(std::make_unique<NetworkPhone>(server, i, match::MyGameType::TwoPlayer));
    ASSERT_TRUE(allInLobby(phones));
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

}  // namespace

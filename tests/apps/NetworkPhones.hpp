#pragma once
// Phones against the real services on loopback: each has the login screen's APIManager,
// the real game-backend client and an ENet room client, logs in at once and is stepped in
// virtual time beside the others.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendCoinLedger.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/GameBackendClient.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "tests/backend/ClientDevice.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace apps::testing {

struct PhoneSetup {
    match::MyGameType type = match::MyGameType::TwoPlayer;
    // With an account the phone signs up (50 coins from the operator) and logs in through the
    // login screen's APIManager, whose start-up links its game-backend player to the account,
    // and pays its fee and claims its winning through the REST backend as the game does;
    // without one it only logs in to the game backend.
    bool account = false;
};

struct NetworkPhone {
    NetworkPhone(backend::testing::LiveBackend& server, int index, PhoneSetup setup = {})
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
        if (setup.account) {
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
        auto& gm = match::GameManager::Instance();
        gm.mode = match::MyGameMode::Quick;
        gm.type = setup.type;
        gm.currentBetAmount = platform::Money::coins(10);
        gm.currentWinningAmount = gm.payoutCoins = platform::Money::coins(18);  // the first two-player table
        // The first table of the kind, as the table selection chooses it: the room is made for it.
        if (setup.account) {
            const auto& tables = setup.type == match::MyGameType::FourPlayer ? client.api->fourPlayerBetting
                                                                             : client.api->twoPlayerBetting;
            if (!tables.empty())
                gm.table = match::TableChoice::listed(tables.front().tableId, gm.currentBetAmount, gm.payoutCoins,
                                                      match::seatsFor(setup.type));
        }
        gm.coinsCount = platform::Money::coins(50);
        gm.nameMy = "Player " + std::to_string(index + 1);
        rooms->setLocalPlayerProperty("name", gm.nameMy);
        rooms->setLocalPlayerProperty("avatarId", std::to_string(index));
    }
    template <class F>
    decltype(auto) in(F f) {
        platform::Device::Scope scope(device);
        return f();
    }
    matchflow::GameGUIController* controller() { return device.findComponent<matchflow::GameGUIController>(true); }
    bool inLobby() {
        return in([] { return online::OnlineManager::instance().isInLobby(); });
    }
    std::string playerId() {
        return in([] { return match::GameManager::Instance().localPlayerId; });
    }
    // The operator's computer-player switch as the phone reads it from the backend (the menu asks
    // at every visit).
    bool readComputerSwitch() {
        in([&] { client.api->BotMatch(); });
        return client.settle();
    }

    backend::testing::ClientDevice client;
    platform::Device& device;
    std::string name;  // the account's user name
    platform::EnetRealtimeClient* rooms = nullptr;
};

using Phones = std::vector<std::unique_ptr<NetworkPhone>>;

inline Phones makePhones(backend::testing::LiveBackend& server, int count, PhoneSetup setup = {}) {
    Phones phones;
    for (int i = 0; i < count; ++i) phones.push_back(std::make_unique<NetworkPhone>(server, i, setup));
    return phones;
}

inline bool stepUntil(Phones& phones, const std::function<bool()>& done, int frames, double frame = 0.1) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        for (auto& p : phones) p->device.step(frame);
    }
    return done();
}

inline bool allInLobby(Phones& phones) {
    for (auto& p : phones)
        if (!p->inLobby()) return false;
    return true;
}

// Computer seats come after the wait only when the operator switches them on.
inline bool allowComputerSeats(backend::testing::LiveBackend& server, Phones& phones) {
    server.setSetting("botswinning", "On");
    // The phones' own waits are what these tests time; the room takes the fill once they ask.
    server.setSetting("computer_wait_seconds", "0");
    for (auto& p : phones)
        if (!p->readComputerSwitch()) return false;
    return true;
}

// Steps until every phone is in the lobby.
inline bool reachLobby(Phones& phones) {
    return stepUntil(
        phones, [&] { return allInLobby(phones); }, 3000);
}

}  // namespace apps::testing

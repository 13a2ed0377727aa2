// Two phones against the real services on loopback: each logs in to the game backend,
// reaches the room service over ENet, looks for the same table, meets the other in one
// room and plays the match out, its rolls and moves checked by the room.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "match/GameManager.hpp"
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
#include "tests/backend/LiveBackend.hpp"

namespace {

using match::GameManager;

struct NetworkPhone {
    NetworkPhone(const std::string& url, int index)
        : device(platform::Device::Options{"phone" + std::to_string(index), 40u + static_cast<unsigned>(index), {}, true}) {
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(1));
        device.installService<match::GameBackend>(std::make_unique<online::GameBackendClient>(device, url));
        auto realtime = std::make_unique<platform::EnetRealtimeClient>(device);
        realtime->setFrameWait(std::chrono::milliseconds(1));
        rooms = realtime.get();
        device.installService<platform::RealtimeClient>(std::move(realtime));
        scenes::GameSceneBuilder::registerScenes(device);
        platform::Device::Scope scope(device);
        auto& gm = GameManager::Instance();
        gm.mode = match::MyGameMode::Quick;
        gm.type = match::MyGameType::TwoPlayer;
        gm.currentBetAmount = 10;
        gm.currentWinningAmount = gm.payoutCoins = 18;
        gm.coinsCount = 50;
        gm.nameMy = "Player " + std::to_string(index + 1);
        rooms->setLocalPlayerProperty("name", gm.nameMy);
        rooms->setLocalPlayerProperty("avatarId", std::to_string(index));
        online::OnlineManager::instance().Login(match::DeploymentSettings{});
    }
    template <class F>
    auto in(F f) {
        platform::Device::Scope scope(device);
        return f();
    }
    matchflow::GameGUIController* controller() { return device.findComponent<matchflow::GameGUIController>(true); }

    platform::Device device;
    platform::EnetRealtimeClient* rooms = nullptr;
    bool autoplaying = false;
};

bool stepUntil(std::vector<std::unique_ptr<NetworkPhone>>& phones, const std::function<bool()>& done, int frames,
               double frame = 0.1) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        for (auto& p : phones) p->device.step(frame);
    }
    return done();
}

TEST(NetworkMatchTest, TwoPhonesPickTheSameTableMeetAndPlayToTheEnd) {
    backend::testing::LiveBackend server(true);
    std::vector<std::unique_ptr<NetworkPhone>> phones;
    for (int i = 0; i < 2; ++i) phones.push_back(std::make_unique<NetworkPhone>(server.baseUrl(), i));
    ASSERT_TRUE(stepUntil(phones, [&] {
        for (auto& p : phones)
            if (!p->in([] { return online::OnlineManager::instance().isInLobby(); })) return false;
        return true;
    }, 3000)) << "both phones reach the lobby";

    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return online::Matchmaker::of(p->device).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(phones, [&] {
        for (auto& p : phones)
            if (!p->controller()) return false;
        return true;
    }, 3000)) << "both phones start the match";

    EXPECT_EQ(phones[0]->rooms->roomName(), phones[1]->rooms->roomName()) << "one room";
    const auto idOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().localPlayerId; }); };
    const auto opponentOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().opponentsIDs[0].value_or(""); }); };
    EXPECT_EQ(opponentOf(*phones[0]), idOf(*phones[1]));
    EXPECT_EQ(opponentOf(*phones[1]), idOf(*phones[0]));
    EXPECT_EQ(phones[0]->in([] { return GameManager::Instance().firstPlayerInGame; }),
              phones[1]->in([] { return GameManager::Instance().firstPlayerInGame; }));

    int seed = 0;
    for (auto& p : phones) {
        auto* root = p->device.findActive(scenes::GameSceneBuilder::kName);
        ASSERT_NE(root, nullptr);
        root->addChild("AutoPlayer").addComponent<matchflow::AutoPlayer>(7u + static_cast<unsigned>(seed++), 0.2, 0.4);
    }
    ASSERT_TRUE(stepUntil(phones, [&] {
        for (auto& p : phones)
            if (!p->controller()->FinishWindowActive) return false;
        return true;
    }, 40000, 0.17)) << "the match ends on both phones";
    const auto winnerOn = [](NetworkPhone& p) {
        auto* gui = p.controller();
        return p.in([&] { return GameManager::Instance().playerObjects[static_cast<std::size_t>(gui->playersFinished.at(0))].id; });
    };
    EXPECT_EQ(winnerOn(*phones[0]), winnerOn(*phones[1])) << "both phones name the same winner";
}

}  // namespace

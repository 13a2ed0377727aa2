#pragma once
// Phones against the real services on loopback: each has the real game-backend client and
// an ENet room client, logs in at once and is stepped in virtual time beside the others.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/GameManager.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/GameBackendClient.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace apps::testing {

struct NetworkPhone {
    NetworkPhone(const std::string& url, int index)
        : device(platform::Device::Options{
              "phone" + std::to_string(index), 40u + static_cast<unsigned>(index), {}, true}) {
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(1));
        device.installService<match::GameBackend>(std::make_unique<online::GameBackendClient>(device, url));
        auto realtime = std::make_unique<platform::EnetRealtimeClient>(device);
        realtime->setFrameWait(std::chrono::milliseconds(1));
        rooms = realtime.get();
        device.installService<platform::RealtimeClient>(std::move(realtime));
        scenes::GameSceneBuilder::registerScenes(device);
        platform::Device::Scope scope(device);
        auto& gm = match::GameManager::Instance();
        gm.mode = match::MyGameMode::Quick;
        gm.type = match::MyGameType::TwoPlayer;
        gm.currentBetAmount = platform::Money::coins(10);
        gm.currentWinningAmount = gm.payoutCoins = platform::Money::coins(18);
        gm.coinsCount = platform::Money::coins(50);
        gm.nameMy = "Player " + std::to_string(index + 1);
        rooms->setLocalPlayerProperty("name", gm.nameMy);
        rooms->setLocalPlayerProperty("avatarId", std::to_string(index));
        online::OnlineManager::instance().Login(match::DeploymentSettings{});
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

    platform::Device device;
    platform::EnetRealtimeClient* rooms = nullptr;
};

using Phones = std::vector<std::unique_ptr<NetworkPhone>>;

inline Phones makePhones(const std::string& url, int count) {
    Phones phones;
    for (int i = 0; i < count; ++i) phones.push_back(std::make_unique<NetworkPhone>(url, i));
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

}  // namespace apps::testing

#include "match/GameManager.hpp"

#include "platform/Device.hpp"

namespace match {

GameManager::GameManager() = default;

GameManager& GameManager::Instance() {
    // Asked for all the time; remembered per device by its serial, which no later device reuses.
    thread_local std::uint64_t lastDevice = 0;
    thread_local GameManager* last = nullptr;
    platform::Device& device = platform::Device::current();
    if (device.serial() != lastDevice || !last) {
        last = &device.service<GameManager>();
        lastDevice = device.serial();
    }
    return *last;
}

void GameManager::resetAllData() {
    requiredPlayers = 2;
    type = MyGameType::TwoPlayer;
    gameSceneStarted = false;
    opponentsIDs = {};
    opponentsAvatars = {};
    opponentsNames = {};
    currentPlayersCount = 0;
    offlineMode = false;
    isLocalMultiplayer = false;
    isPlayingWithComputer = false;
    isColorSelected = 0;
}

PlayerObject* GameManager::seat(int index) {
    if (index < 0 || index >= seatCount()) return nullptr;
    return &playerObjects[index];
}

}  // namespace match

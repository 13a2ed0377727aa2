#include "match/GameManager.hpp"

#include "platform/Device.hpp"

namespace match {

GameManager::GameManager() = default;

GameManager& GameManager::Instance() { return platform::Device::current().service<GameManager>(); }

void GameManager::resetAllData() {
    requiredPlayers = 2;
    type = MyGameType::TwoPlayer;
    gameSceneStarted = false;
    avatarIndex = "0";
    opponentsIDs = {};
    opponentsAvatars = {};
    opponentsNames = {};
    currentPlayersCount = 0;
    opponentActive = true;
    opponentDisconnected = false;
    offlineMode = false;
    isLocalMultiplayer = false;
    isPlayingWithComputer = false;
    isColorSelected = 0;
    stopTimer = false;
}

PlayerObject* GameManager::seat(int index) {
    if (index < 0 || index >= seatCount()) return nullptr;
    return &playerObjects[index];
}

}  // namespace match

#include "match/GameManager.hpp"

#include "platform/Device.hpp"

namespace match {

GameManager::GameManager() = default;

// Asked for all the time: a device finds its services by index, with no search.
GameManager& GameManager::Instance() { return platform::Device::current().service<GameManager>(); }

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
    chosenColour = 0;
}

}  // namespace match

#pragma once
// What the phone keeps for its player across matches and scenes: who he is (ids, name,
// picture, balance, record), what the backend answered about computer seats, and where the
// last match left him.
#include <string>

#include "match/MyPlayerData.hpp"
#include "platform/Image.hpp"
#include "platform/money/Money.hpp"

namespace match {

struct SessionValues {
    // The local player's game-backend id, which is also the realtime nickname and the seat
    // id; the online manager writes it at login.
    std::string localPlayerId;
    MyPlayerData myPlayerData;
    std::string userID;  // the referral code of an account, else "Guest..."
    std::string nameMy;
    platform::Sprite avatarMy;
    int avatarMyIndex = 0;
    platform::Money coinsCount;  // the local player's balance
    platform::Money winAmount;   // winnings he may withdraw
    bool logged = false;

    // The backend's answers: computer seats lean to 4-6 ("Hard"), computer seats may fill a room
    // (only once the operator's switch was read as "On"; the server's own default is "Off").
    bool isHard = false;
    bool isMultiplayerBot = false;

    // Matchmaking's count of the players in the room being filled.
    int currentPlayersCount = 0;
    bool gameSceneStarted = false;
    std::string GameScene;
    // Why the local player was taken out of the last match; the menu tells him and clears it.
    std::string leftMatchReason;

    bool isGuest() const { return userID.find("Guest") != std::string::npos; }
};

}  // namespace match

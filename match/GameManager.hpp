#pragma once
// What a match needs across scene loads: configuration, play-mode flags, seats, the
// current seat, the computer seats' dice script, and profile values. One per device.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchTypes.hpp"
#include "match/MyPlayerData.hpp"
#include "match/PlayerObject.hpp"
#include "platform/Image.hpp"
#include "platform/money/Money.hpp"

namespace match {

class IMiniGame;

class GameManager {
public:
    GameManager();
    // The current device's match state, created on first use.
    static GameManager& Instance();

    void resetAllData();
    int seatsOfType() const { return seatsFor(type); }

    // Match configuration.
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::TwoPlayer;
    int requiredPlayers = 2;
    int isColorSelected = 0;
    std::optional<Betting> currentBetting;
    int currentBettingIndex = 0;
    platform::Money currentBetAmount;
    platform::Money currentWinningAmount;
    platform::Money payoutCoins;
    float playerTime = 20;
    std::string privateRoomID;
    std::string privateRoomjoiningId;
    bool JoinedByID = false;
    std::string invitationID;

    // Play-mode flags.
    bool offlineMode = false;
    bool isLocalMultiplayer = false;
    bool isPlayingWithComputer = false;
    bool isMultiplayerBot = true;
    bool isHard = false;
    bool doesContainBotMoves = false;
    bool roomOwner = false;

    // Seats and turn.
    std::vector<PlayerObject> playerObjects;  // the running match's seats, in seat order
    PlayerObject* currentPlayer = nullptr;
    int myPlayerIndex = 0;
    int firstPlayerInGame = 0;
    int currentPlayersCount = 0;
    int readyPlayers = 0;
    std::array<std::optional<std::string>, 3> opponentsIDs{};
    std::array<std::optional<std::string>, 3> opponentsNames{};
    std::array<std::optional<platform::Sprite>, 3> opponentsAvatars{};
    bool isMyTurn = false;
    bool diceShot = false;
    bool gameSceneStarted = false;
    // Why the local player was taken out of the last match; the menu tells him and clears it.
    std::string leftMatchReason;
    std::string GameScene;
    IMiniGame* miniGame = nullptr;

    // Computer seats' dice script.
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;

    // Profile values kept across scenes.
    // The local player's game-backend id, which is also the realtime nickname and the
    // seat id; the online manager writes it at login.
    std::string localPlayerId;
    MyPlayerData myPlayerData;
    std::string userID;
    std::string nameMy;
    platform::Sprite avatarMy;
    int avatarMyIndex = 0;
    platform::Money coinsCount;  // the local player's balance
    int winAmount = 0;
    bool logged = false;

    // Seat list helpers.
    int seatCount() const { return static_cast<int>(playerObjects.size()); }
    PlayerObject* seat(int index);
};

}  // namespace match

#pragma once
// What a match is, settled before it starts: the rule set and table kind, the colour chosen,
// the table's stakes, the turn time, how it is played (in a room, on this phone against the
// computer, passed round), who sits at the table and the computer seats' dice script. The menu
// and the matchmaking fill it in; the game scene's match controller fixes a copy as the match
// starts and hands it to the board's components.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchTypes.hpp"
#include "match/TableChoice.hpp"
#include "match/rules/ComputerLevel.hpp"
#include "platform/Image.hpp"
#include "platform/money/Money.hpp"

namespace match {

struct MatchConfig {
    int seatsOfType() const { return seatsFor(type); }
    // Every seat is played on this phone by people passing it round.
    bool passAndPlay() const { return isLocalMultiplayer && !isPlayingWithComputer; }

    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::TwoPlayer;
    int requiredPlayers = 2;
    int chosenColour = 0;  // 0-3: the colour the local player plays, shown at his corner
    std::optional<Betting> currentBetting;
    int currentBettingIndex = 0;
    platform::Money currentBetAmount;      // the entry fee
    platform::Money currentWinningAmount;  // the first place's prize
    platform::Money payoutCoins;
    // The table chosen, as the ledger books it: a listed table's plan (the room is made for it,
    // and each of its fees is checked against it), or the private room and its stake.
    TableChoice table;
    float playerTime = 20;  // seconds a turn may take
    // A private room: the code made or typed, and whether it was joined by that code.
    std::string privateRoomID;
    std::string privateRoomjoiningId;
    bool JoinedByID = false;
    std::string invitationID;

    // How it is played.
    bool offlineMode = false;
    bool isLocalMultiplayer = false;     // on this phone alone
    bool isPlayingWithComputer = false;  // with computer seats
    bool roomOwner = false;
    // How well this phone's computer seats play (online the room's own play theirs).
    rules::ComputerLevel computerLevel = rules::ComputerLevel::Normal;

    // Who sits at the table.
    int firstPlayerInGame = 0;
    std::array<std::optional<std::string>, 3> opponentsIDs{};
    std::array<std::optional<std::string>, 3> opponentsNames{};
    std::array<std::optional<platform::Sprite>, 3> opponentsAvatars{};

    // The room's match once it has started: its id, which the backend's claims name, and what
    // its dice are committed to.
    std::string matchId;
    std::string diceCommitment;

    // The computer seats' dice script, read in turn.
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;
};

}  // namespace match

#pragma once
// The match controller of the game scene: seats the players at their corners with their
// colours, starts every turn, hands the turn from seat to seat, handles leavers, and shows
// the finishes and results window of the match; who is placed and paid what is the rules
// core's `MatchEnd`, applied here through the coin ledger.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/MatchController.hpp"
#include "match/rules/MatchEnd.hpp"
#include "match/rules/Seating.hpp"
#include "matchflow/GameFinishWindowController.hpp"
#include "platform/Image.hpp"
#include "platform/money/Money.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace platform {
class AudioSource;
class Dialog;
class SceneObject;
}  // namespace platform
namespace match {
class GameManager;
class LudoGameController;
class PlayerObject;
}  // namespace match

namespace matchflow {

class PlayerInfoController;

class PlayerAvatarController;

// A group of scene objects set in the scene (one corner's pawns, the images to colour).
struct ObjectGroup {
    std::vector<platform::SceneObject*> objectsArray;
};

class GameGUIController : public match::MatchController {
public:
    static constexpr int kCorners = 4;
    using Corners = std::array<platform::SceneObject*, kCorners>;
    // A developer setting (preference) that lets the key E finish the current seat.
    // 1 lets the keys "e" (the local seat finishes) and "d" (the match ends drawn) work.
    static constexpr const char* kFinishKeySetting = "DeveloperFinishKey";
    // What the menu says after the server ended a match under way (it was stopping).
    static constexpr const char* kEndedByTheServer =
        "The server stopped during the match: the entry fee of every seat still racing comes back.";

    // Scene references, per corner: index 0 is the corner nearest the local player.
    Corners Players{}, LocalPlayers{};
    std::array<platform::SceneObject*, 2> ComputerWithOnePlayers{};
    Corners PlayersTimers{}, PlayersChatBubbles{}, PlayersChatBubblesText{}, PlayersChatBubblesImage{};
    Corners PlayersAvatarsButton{}, PlayersDices{}, PlayersLocalMultiDices{}, HomeLockObjects{};
    std::array<ObjectGroup, kCorners> PlayersPawns{}, playersPawnsColors{};
    std::array<platform::SceneObject*, 2> CompMultiDices{};
    std::array<platform::Sprite, kCorners> PawnColorsSprite{};
    platform::SceneObject* ludoBoard = nullptr;
    // The board's turn controller of this scene, which starts and ends the seats' turns.
    match::LudoGameController* board = nullptr;
    std::array<platform::SceneObject*, 3> AllCompManager{};
    platform::SceneObject *PlayerManager = nullptr, *LocalPlayerManager = nullptr, *ComputerManager = nullptr;
    platform::SceneObject *PrizeTopBar = nullptr, *ChatWindow = nullptr, *ChatButton = nullptr;
    platform::SceneObject *loadingPanel = nullptr, *audioOnIcon = nullptr, *audioOffIcon = nullptr;
    platform::SceneObject *TIPObject = nullptr, *TIPButtonObject = nullptr, *PlayerInfoWindow = nullptr;
    platform::SceneObject *pImage = nullptr, *firstPrizeObject = nullptr, *secondPrizeObject = nullptr;
    platform::SceneObject *firstPrizeText = nullptr, *secondPrizeText = nullptr;
    platform::SceneObject *positionText = nullptr, *stars = nullptr;
    platform::SceneObject* diceCheckText = nullptr;  // the results window's "Verify dice" line
    platform::SceneObject* noticeText = nullptr;     // a short word from the room (a refusal)
    // The warning that the local player's missed turns will take him out, and its text.
    platform::SceneObject *missWarning = nullptr, *missWarningText = nullptr;
    GameFinishWindowController* GameFinishWindow = nullptr;
    platform::SceneObject* playAgainButton = nullptr;  // on the results of a match on this phone
    // Set by the scene: starts a match on this phone from the device's configuration, against
    // the computer or passed round.
    std::function<void(bool againstTheComputer)> startOnThisPhone;
    platform::AudioSource *oppoTurnSource = nullptr, *myTurnSourceAudio = nullptr, *WinSound = nullptr,
                          *StarAudioSource = nullptr;
    bool SecondPlayerOnDiagonal = true;
    std::vector<platform::Sprite> emojiSprites;

    // State.
    std::vector<std::string> PlayersIDs;
    std::string myId;
    int currentPlayerIndex = 0;
    std::string CurrentPlayerID;
    PlayerInfoController* playerInfo = nullptr;
    bool FinishWindowActive = false;
    platform::Money firstPlacePrize;
    platform::Money secondPlacePrize;

    // Turns.
    void SetTurn();
    void setCurrentPlayerIndex(int current);
    int GetCurrentPlayerIndex() const override { return currentPlayerIndex; }
    void SendFinishTurn() override;
    void PauseTimers() override;
    void restartTimer() override;
    void StopTimers();
    void StartTimer();
    void StarSound() override;
    platform::AudioSource* myTurnSource() const override { return myTurnSourceAudio; }
    bool seatPlays(int seat) const override { return seatTakesTurns(seat); }
    // A draw: the seats still playing stay unplaced, nobody wins, and the local seat's
    // entry fee, when the match took one, is returned.
    void Stalemate() override;
    void seatFinishedOnTheBoard(int seat) override;
    // From the second missed turn on, the player is told how many more take him out.
    void localTurnMissed(int misses) override;
    static constexpr int kFirstWarnedMiss = 2;
    // Online the room rolls, plays the computer seats and the turns of silent players, and
    // hands those turns on; this phone asks for its own seat's steps and shows the room's.
    bool roomDecides() const;
    int GetPlayerPosition(const std::string& id) const;
    // How the match stands: finishes, leavers, a draw; placings and payment follow from it.
    const match::rules::MatchEnd& matchEnd() const { return matchEnd_; }
    // Seats still racing: neither finished nor gone.
    int activePlayers() const { return matchEnd_.playing(); }
    bool localFinished() const { return matchEnd_.placeOf(localSeat()) > 0; }

    // Leavers and leaving.
    // The room's notice that a player left, applied where the room applied it.
    void OnPlayerDisconnected(const std::string& nickname);
    void setPlayerDisconnected(int seat);
    void LeaveGame(bool finishWindow) override;
    void LoadmenuScene();
    void OnBackbtnClick();
    // The back key and the leave button: the player is asked before the match is given up.
    void askToLeave();
    platform::Dialog* leaveDialog = nullptr;
    // The leave dialog's question, true for the kind of match: whether anything is lost.
    std::string leaveQuestion() const;
    // The match took this phone's entry fee: a paid match in a room.
    bool entryFeePaid() const;

    // The end of the match.
    void FinishedGame() override;
    void SetFinishGame(const std::string& id, bool me);
    void CheckPlayersIfShouldFinishGame();
    void StopAndFinishGame();
    void ShowGameFinishWindow();
    // The same kind of match again, on this phone, with the same seats and settings.
    void PlayAgain();
    // The one seat still racing takes the last place: online any seat, as the room does; on
    // one phone a computer seat.
    bool closeOutLastRacer();

    // Widgets.
    void ToggleSound();
    void SetSoundState();
    void ShowHideChatWindow();
    void TIPButton();
    void ButtonClick(const std::string& id);
    void ShareScreenShot();
    // The player's name and picture as the profile editor just saved them, on his own seat.
    void showLocalProfile();

    PlayerAvatarController* avatarOf(int seat) const;
    // The board corner a seat sits at (0 nearest the local player) and the colour it shows.
    int cornerOf(int seat) const;
    int colourOf(int seat) const;
    // Match messages addressed to the match controller.
    void OnEvent(const platform::RealtimeEvent& event);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    void chooseColours();
    void showModeContainers();
    void buildSeats(match::GameManager& gm);
    std::vector<PlayerAvatarController*> cornerAvatars();
    void seatPlayers();
    void showSeatOn(PlayerAvatarController& avatar, const match::PlayerObject& seat) const;
    // A room's computer seat is shown as one, so a player knows whom he plays.
    bool marksComputer(const match::PlayerObject& seat) const;
    void markAbsentPlayers();
    void showPrizes();
    void applyRuleSet();
    void SetMyTurn();
    void SetOpponentTurn();
    void BotTurn();
    void BotDelay();
    bool seatTakesTurns(int seat) const;
    // A roll the current seat earned or made, a move still walking or a hand-over on its way.

    void reportLocalFinish(int placing);
    void countInThePlayersRecord();
    // What the match's end owes this phone's seat, through the coin ledger.
    void settleLocalSeat();
    std::vector<GameFinishWindowController::Row> resultRows() const;
    std::string resultNote() const;
    // How a seat that is out went: left, or taken out by its missed turns; as a row's line or,
    // after the seat's name, as a sentence.
    std::string goneLine(int seat, bool sentence) const;
    // The terms a seat played for, as the results show them.
    match::rules::Stakes stakesOf(int seat) const;
    void applyLeave(const std::string& nickname);
    void onTurnPassed(const platform::EventContent& content, int sender);
    // Runs `apply` where the room's order puts it: after every message it relayed before.
    void afterEveryEarlierMessage(std::function<void()> apply);
    void sendDiceSeed();
    void onDiceRevealed(const platform::EventContent& content);
    void onSeatTimedOut(const platform::EventContent& content);
    void onMatchCancelled();
    void onRefused(const platform::EventRefusal& refusal);
    void showNotice(const std::string& text);
    // Runs `apply` once this phone has shown every roll and move the sender sent before, and
    // `seat` has no walk still showing.
    void deliverAfterTheSendersMoves(int sender, int seat, std::function<void()> apply);
    void onChat(const platform::RealtimeEvent& event, bool emoji);
    void onPlayerFinished(const platform::RealtimeEvent& event);
    bool senderIs(int actor, const std::string& nickname) const;

    match::rules::MatchEnd matchEnd_;
    std::vector<bool> takenOut_;  // seats the room took out for their missed turns
    int decidingLeaver_ = -1;     // the seat whose leaving decided the match
    bool localSettled_ = false;
    match::rules::Seating seating_;
    std::vector<PlayerAvatarController*> seatAvatar_;
    int eventListener_ = 0;
    int leftListener_ = 0;
    int refusalListener_ = 0;
    std::string ownDiceSeed_;
};

}  // namespace matchflow

#include "match/UpdatePlayerTimer.hpp"

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace match {

using platform::cat;
using platform::Log;

namespace {
constexpr float kLastSecondFill = 0.05f;
constexpr double kAutoChoiceDelay = 1.0;
}  // namespace

float UpdatePlayerTimer::fill() const { return timer ? timer->fillAmount : 0.f; }

void UpdatePlayerTimer::onEnable() { timer = object().get<platform::Image>(); }

// A clock is hidden when its seat's turn ends, so the next turn may count a miss again.
void UpdatePlayerTimer::onDisable() {
    missCountedThisTurn_ = false;
    autoMoveRunning_ = false;
    if (timer) {
        timer->fillAmount = 1;
        paused = false;
        stopAlarm();
    }
}

void UpdatePlayerTimer::Pause() {
    paused = true;
    stopAlarm();
}

void UpdatePlayerTimer::restartTimer() {
    // A refill within the turn (a roll, an arrival, an extra roll) is the same turn: a miss
    // already counted stays counted.
    paused = false;
    if (timer) timer->fillAmount = 1;
}

void UpdatePlayerTimer::stopAlarm() {
    if (!audioSources.empty() && audioSources[0]) audioSources[0]->stop();
}

MatchController* UpdatePlayerTimer::matchController() const {
    if (GUIController)
        if (auto* c = GUIController->get<MatchController>()) return c;
    return device().findComponent<MatchController>(true);
}

int UpdatePlayerTimer::seatIndex() const {
    const auto* match = matchController();
    for (int s = 0; match && s < match->seatCount(); ++s)
        if (match->seatAt(s)->timer == &object()) return s;
    return -1;
}

bool UpdatePlayerTimer::turnStillMine() const {
    const auto* gui = matchController();
    return gui && seatIndex() >= 0 && gui->GetCurrentPlayerIndex() == seatIndex();
}

GameManager& UpdatePlayerTimer::matchState() {
    if (!matchState_) matchState_ = &GameManager::Instance();
    return *matchState_;
}

void UpdatePlayerTimer::onUpdate() {
    playerTime = matchState().playerTime;
    if (paused || !timer || autoMoveRunning_) return;
    timer->fillAmount -= static_cast<float>(device().deltaTime()) / playerTime;
    if (timer->fillAmount < kLastSecondFill)
        if (!audioSources.empty() && audioSources[0] && !audioSources[0]->playing) audioSources[0]->play();
    if (timer->fillAmount <= 0) {
        Log::debug("Auto Move Working");
        countMiss();
        stopAllSequences();
        autoMove_ = startSequence(AutoMove());
    }
}

// Only a clock that really ran out is a miss, and a turn is missed once however often its
// clock runs out: the player who acts in the last second, or gets an extra roll, is not punished twice.
void UpdatePlayerTimer::countMiss() {
    if (missCountedThisTurn_) return;
    missCountedThisTurn_ = true;
    ++turnCount;
    Log::info(cat("TurnCount", turnCount));
    if (playerchnaceLeft) playerchnaceLeft->text = cat("Missed ", turnCount, " of ", kMissesBeforeLeaving);
    // Only the local player's own clock can take the local player out of the match.
    auto* gui = myTimer ? matchController() : nullptr;
    if (!gui) return;
    gui->localTurnMissed(turnCount);
    if (turnCount == kMissesBeforeLeaving) {
        GameManager::Instance().leftMatchReason =
            cat("You missed ", kMissesBeforeLeaving, " turns, so you were taken out of the match.");
        gui->LeaveGame(false);
    }
}

platform::Task UpdatePlayerTimer::AutoMove() {
    autoMoveRunning_ = true;
    Log::debug("Auto Move Really working");
    const LudoGameController* board = Gamedice ? Gamedice->controller : nullptr;
    if (board && board->currentSeatIsComputer() && turnStillMine()) {
        // A computer seat plays by itself; its clock only starts over.
        autoMoveRunning_ = false;
        restartTimer();
        co_return;
    }
    if (Gamedice && Gamedice->isMyDice && !Gamedice->isDiceRolled()) Gamedice->RollDice();
    auto& realtime = device().service<platform::RealtimeClient>();
    if (realtime.inRoom()) realtime.callRemote("SetAliveState", false, true);
    co_await platform::seconds(kAutoChoiceDelay);
    PlayerAutoMove();
    handOverTimedOutTurn();
    autoMoveRunning_ = false;
    // When the turn goes on (another roll, a move still walking) the seat gets a fresh clock.
    if (turnStillMine()) restartTimer();
}

void UpdatePlayerTimer::PlayerAutoMove() {
    Log::debug(cat("NameDefine", Gamedice ? Gamedice->steps : 0));
    cancelInvoke();
    // Another phone's seat: when its player stays silent, the room plays his turn.
    if (!Gamedice || !Gamedice->isMyDice) return;
    auto* board = Gamedice->controller;
    if (!board || !turnStillMine() || board->moveStartedForRoll() || Gamedice->rollPending()) return;
    // Only pawns the rolled value can move; the turn that timed out keeps its move.
    std::vector<LudoPawnController*> movable;
    for (auto* p : board->botPawns)
        if (p && p->button() && p->button()->interactable) movable.push_back(p);
    if (movable.empty()) return;
    InBoard.clear();
    auto* match = matchController();
    if (PlayerObject* seat = match ? match->seatAt(seatIndex()) : nullptr)
        for (int i = 0; i < 4; ++i)
            if (LudoPawnController* p = seat->pawn(i); p && p->isOnBoard) InBoard.push_back(p);
    Log::debug(cat("ii", InBoard.size()));
    if (InBoard.size() >= 3 || Gamedice->steps == 6) {
        movable[device().random().range(0, static_cast<int>(movable.size()))]->MakeMove();
    }
}

void UpdatePlayerTimer::handOverTimedOutTurn() {
    stopAlarm();
    auto* gui = matchController();
    if (!gui || !turnStillMine() || !Gamedice || !Gamedice->isMyDice) return;
    auto* board = Gamedice->controller;
    // A move under way, a roll still showing or a pending hand-over continues the turn itself.
    if (board && (board->moveStartedForRoll() || board->finishTurnPending() || board->capturesReturning())) return;
    if (Gamedice->rollPending()) return;
    gui->SendFinishTurn();
}

}  // namespace match

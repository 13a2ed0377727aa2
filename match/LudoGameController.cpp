#include "match/LudoGameController.hpp"

#include <stdexcept>

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "match/MatchEvents.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace match {

using platform::cat;
using platform::Log;

namespace {
constexpr double kBotRollDelay = 0.3;
constexpr double kChosenMoveDelay = 0.1;
constexpr double kThirdSixHandOver = 1.0;
constexpr const char* kFinishTurnCall = "sendFinishTurnWithDelay";
constexpr const char* kBotRollCall = "RollDiceWithDelay";
}  // namespace

void LudoGameController::onCreate() {
    GameManager::Instance().miniGame = this;
    auto& realtime = device().service<platform::RealtimeClient>();
    listener_ = realtime.addEventListener(
        [this](const platform::RealtimeEvent& e) { OnEvent(e.code, e.content, e.senderActor); });
}

void LudoGameController::onFirstEnable() {
    if (GameGui && !gUIController) gUIController = GameGui->get<MatchController>();
    if (!gUIController) gUIController = device().findComponent<MatchController>(true);
}

void LudoGameController::onDestroy() {
    if (auto* realtime = device().findService<platform::RealtimeClient>()) realtime->removeListener(listener_);
    auto& gm = GameManager::Instance();
    if (gm.miniGame == this) gm.miniGame = nullptr;
}

// ---- seats ----

int LudoGameController::currentPlayerIndex() const {
    return gUIController ? gUIController->GetCurrentPlayerIndex() : 0;
}

PlayerObject* LudoGameController::currentSeat() const {
    return GameManager::Instance().seat(currentPlayerIndex());
}

GameDiceController* LudoGameController::currentDice() const {
    PlayerObject* s = currentSeat();
    return s ? s->diceController() : nullptr;
}

bool LudoGameController::currentSeatIsComputer() const { return isComputerSeat(currentPlayerIndex()); }

bool LudoGameController::isComputerSeat(int seat) const {
    auto& gm = GameManager::Instance();
    const PlayerObject* s = gm.seat(seat);
    // The extra people of a pass-and-play match carry computer ids but tap for themselves.
    return s && s->isBot && !(gm.isLocalMultiplayer && !gm.isPlayingWithComputer);
}

std::vector<LudoPawnController*> LudoGameController::allPawns() const {
    std::vector<LudoPawnController*> out;
    for (const auto* group : {&Pawns1, &Pawns2, &Pawns3, &Pawns4}) out.insert(out.end(), group->begin(), group->end());
    return out;
}

GameDiceController* LudoGameController::localTurnDice() const {
    const auto& list = GameManager::Instance().isLocalMultiplayer ? LocalMultiDice : dice;
    return list.empty() || !list[0] ? nullptr : list[0]->get<GameDiceController>();
}

// ---- turns ----

void LudoGameController::setMyTurn() {
    SixStepsCount = 0;
    GameManager::Instance().diceShot = false;
    if (auto* d = localTurnDice()) d->EnableShot();
}

void LudoGameController::setOpponentTurn() {
    SixStepsCount = 0;
    GameManager::Instance().diceShot = false;
    if (auto* d = localTurnDice()) d->DisableShot();
    Unhighlight();
}

void LudoGameController::CheckShot() { throw std::logic_error("CheckShot is not implemented"); }

void LudoGameController::BotTurn(bool first) {
    if (first) SixStepsCount = 0;
    invoke(kBotRollCall, kBotRollDelay, [this] { RollDiceWithDelay(); });
}

void LudoGameController::RollDiceWithDelay() {
    const auto& values = GameManager::Instance().botDiceValues;
    GameDiceController* d = currentDice();
    if (values.empty() || !d) {
        Log::error("a computer roll is due but there is no dice script or dice");
        return;
    }
    const int value = values[static_cast<std::size_t>(botCounter) % values.size()];
    d->RollDiceBot(value);
    ++botCounter;
}

void LudoGameController::Unhighlight() {
    for (auto* p : allPawns())
        if (p) p->Highlight(false);
}

void LudoGameController::movePawn(LudoPawnController* pawn, bool delay) {
    if (!pawn) return;
    if (!delay) {
        pawn->MakeMovePC();
        return;
    }
    invoke("movePawn", kChosenMoveDelay, [pawn] { pawn->MakeMovePC(); });
}

void LudoGameController::sendFinishTurnWithDelay() {
    if (gUIController) gUIController->SendFinishTurn();
}

void LudoGameController::scheduleFinishTurn(double delay) {
    invoke(kFinishTurnCall, delay, [this] { sendFinishTurnWithDelay(); });
}

void LudoGameController::abandonTurn() {
    cancelInvoke();
    captureGrantsRoll_ = false;
}

bool LudoGameController::finishTurnPending() const { return isInvoking(kFinishTurnCall); }

void LudoGameController::captureStarted(bool grantsRoll, int capturerSeat) {
    ++returningCaptures_;
    if (grantsRoll) {
        captureGrantsRoll_ = true;
        capturerSeat_ = capturerSeat;
    }
}

void LudoGameController::capturedPawnHome() {
    if (returningCaptures_ == 0) return;
    if (--returningCaptures_ > 0) return;
    // One extra roll however many pawns one move captured.
    const bool grant = captureGrantsRoll_;
    captureGrantsRoll_ = false;
    if (!grant) return;
    if (auto* s = GameManager::Instance().seat(capturerSeat_))
        if (auto* d = s->diceController()) d->EnableShot();
}

// ---- resolving a roll ----

bool LudoGameController::countSixes(int value) {
    // Sixes count per turn; a new seat starts from none whatever path its turn began by.
    if (sixesSeat_ != currentPlayerIndex()) {
        SixStepsCount = 0;
        sixesSeat_ = currentPlayerIndex();
    }
    if (value != 6) {
        nextShotPossible = false;
        SixStepsCount = 0;
        return true;
    }
    nextShotPossible = true;
    if (++SixStepsCount < 3) return true;
    nextShotPossible = false;
    SixStepsCount = 0;
    if (gUIController) {
        Log::info("third six: the turn passes");
        scheduleFinishTurn(kThirdSixHandOver);
    }
    return false;
}

void LudoGameController::HighlightPawnsToMove(int /*player*/, int value) {
    botPawns.clear();
    moveStarted_ = false;
    if (gUIController) gUIController->restartTimer();
    steps = value;
    if (!countSixes(value)) return;
    PlayerObject* s = currentSeat();
    if (!s) return;
    LudoPawnController* last = nullptr;
    for (int i = 0; i < 4; ++i)
        if (LudoPawnController* p = s->pawn(i); p && p->CheckIfCanMove(value)) {
            botPawns.push_back(p);
            last = p;
        }
    if (botPawns.empty()) {
        handOverWithoutMove();
        return;
    }
    resolveForcedOrChosenMove(last);
}

void LudoGameController::resolveForcedOrChosenMove(LudoPawnController* last) {
    const auto& gm = GameManager::Instance();
    const bool computer = currentSeatIsComputer();
    const bool passAndPlay = gm.isLocalMultiplayer && !gm.isPlayingWithComputer;
    if (botPawns.size() == 1) {
        if (computer && !passAndPlay) {
            movePawn(last, false);
        } else {
            last->MakeMove();
        }
        return;
    }
    if (botPawns.size() == 2 && last->pawnInJoint &&
        std::find(botPawns.begin(), botPawns.end(), last->pawnInJoint) != botPawns.end()) {
        LudoPawnController* follower = last->mainInJoint ? last->pawnInJoint : last;
        if (computer) {
            movePawn(follower, false);
        } else {
            follower->MakeMove();
        }
        return;
    }
    if (!computer) return;  // a person taps one of the highlighted pawns
    // Every phone of the room picks the computer's move the same way.
    LudoPawnController* best = botPawns.front();
    int bestScore = best->GetMoveScore(steps);
    for (auto* p : botPawns) {
        const int score = p->GetMoveScore(steps);
        if (score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    Log::debug(cat("Best Score", bestScore));
    movePawn(best, true);
}

bool LudoGameController::anyMovePossible() const {
    const auto& seats = GameManager::Instance().playerObjects;
    for (int s = 0; s < static_cast<int>(seats.size()); ++s) {
        if (gUIController && !gUIController->seatPlays(s)) continue;
        for (int i = 0; i < 4; ++i)
            if (const LudoPawnController* p = seats[s].pawn(i))
                for (int value = 1; value <= 6; ++value)
                    if (p->mayMove(value)) return true;
    }
    return false;
}

void LudoGameController::handOverWithoutMove() {
    if (!gUIController) return;
    if (!anyMovePossible()) {
        // Nothing can change the board any more (joints block every way in): stop rolling.
        Log::info("no seat can move again: the match stops");
        gUIController->Stalemate();
        return;
    }
    const auto& gm = GameManager::Instance();
    Log::debug("game controller call finish turn");
    gUIController->PauseTimers();
    double delay = 1.0;
    if (gm.isLocalMultiplayer) delay = gm.isPlayingWithComputer ? 0.3 : 0.05;
    scheduleFinishTurn(delay);
}

// ---- messages from the other phones ----

bool LudoGameController::senderOwnsSeat(int senderid, int seat) const {
    const auto* client = device().findService<platform::RealtimeClient>();
    PlayerObject* s = GameManager::Instance().seat(seat);
    if (!client || !s) return false;
    return client->nicknameOf(senderid) == s->id;
}

void LudoGameController::OnEvent(int eventcode, const platform::EventContent& content, int senderid) {
    if (eventcode != DiceRolled && eventcode != PawnMoved) return;
    Log::debug(cat("Received event Ludo", eventcode));
    const auto* text = std::get_if<std::string>(&content);
    const auto fields = text ? parseIntFields(*text, eventcode == DiceRolled ? 2 : 3) : std::nullopt;
    if (!fields) {
        Log::warn(cat("match message ", eventcode, " dropped: its content is not the expected fields"));
        return;
    }
    if (eventcode == DiceRolled) {
        applyDiceRolled(*fields, senderid);
    } else {
        applyPawnMoved(*fields, senderid);
    }
}

void LudoGameController::applyDiceRolled(const std::vector<int>& f, int senderid) {
    const int value = f[0], seatIndex = f[1];
    PlayerObject* s = GameManager::Instance().seat(seatIndex);
    if (value < 1 || value > 6 || !s || !s->diceController()) {
        Log::warn(cat("dice message dropped: roll ", value, " for seat ", seatIndex, " is outside the match"));
        return;
    }
    if (!senderOwnsSeat(senderid, seatIndex)) {
        Log::warn(cat("dice message dropped: actor ", senderid, " does not sit at seat ", seatIndex));
        return;
    }
    if (gUIController) gUIController->PauseTimers();
    steps = value;
    s->diceController()->RollDiceStart(value);
}

void LudoGameController::applyPawnMoved(const std::vector<int>& f, int senderid) {
    const int pawnIndex = f[0], seatIndex = f[1], value = f[2];
    PlayerObject* s = GameManager::Instance().seat(seatIndex);
    LudoPawnController* pawn = s ? s->pawn(pawnIndex) : nullptr;
    if (value < 1 || value > 6 || !pawn) {
        Log::warn(cat("move message dropped: pawn ", pawnIndex, " of seat ", seatIndex, " by ", value,
                      " is outside the match"));
        return;
    }
    if (!senderOwnsSeat(senderid, seatIndex)) {
        Log::warn(cat("move message dropped: actor ", senderid, " does not sit at seat ", seatIndex));
        return;
    }
    steps = value;
    // The move can come while this phone still shows the roll: the roll is shown first.
    if (auto* dice = s->diceController(); dice && dice->rollPending()) dice->AnimationOVer();
    steps = value;
    pawn->MakeMovePC();
}

}  // namespace match

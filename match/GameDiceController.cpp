#include "match/GameDiceController.hpp"

#include <algorithm>
#include <utility>

#include "match/DiceSelectionScript.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "match/MatchObserver.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Vibration.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace match {

using platform::cat;
using platform::Log;

namespace {
constexpr double kRollAnimationSeconds = 0.3;

using platform::show;
}  // namespace

void GameDiceController::onCreate() {
    if (!button) button = object().get<platform::Button>();
    if (LudoController && !controller) controller = LudoController->get<LudoGameController>();
    // Locked until a turn opens it, since isDiceRolled and the player's taps both depend on this
    // flag.
    if (button) button->interactable = false;
    if (config().passAndPlay()) isMyDice = true;
}

void GameDiceController::onFirstEnable() {
    personDice = rules::freshPersonDice(device().random());
    if (isMyDice) applySkin();
}

void GameDiceController::applySkin() {
    // The clamp keeps the index inside the catalogue's arrays: a stored 9 becomes 4, and -1
    // becomes 0.
    diceSkin = std::clamp(device().preferences().getInt("Diceselect", 0), 0, DiceSelectionScript::kSkins - 1);
    auto* catalogue = DiceSelectionScript::instance();
    if (!catalogue) return;
    diceValueSprites = catalogue->skins[diceSkin];
    platform::setSprite(diceValueObject, catalogue->resting[diceSkin]);
    Manualanimation = DiceSelectionScript::animationState(diceSkin);
}

int GameDiceController::seatIndex() const {
    if (!controller) return -1;
    for (int s = 0; s < controller->seatCount(); ++s)
        if (controller->seatAt(s)->dice == &object()) return s;
    return -1;
}

// Reads the button rather than a roll flag, so it is also true for a dice whose turn has not come
// or that has no button.
bool GameDiceController::isDiceRolled() const { return !button || !button->interactable; }

// ---- rolling ----

void GameDiceController::RollDice() {
    if (!isMyDice) return;
    auto& realtime = device().service<platform::RealtimeClient>();
    if (realtime.inRoom()) realtime.callRemote("SetAliveState", true, true);
    if (controller && controller->gUIController) controller->gUIController->PauseTimers();
    if (button) button->interactable = false;
    show(arrowObject, false);
    resolveHere_ = true;
    if (controller && controller->roomDecides()) return askTheRoomToRoll(realtime);
    RollDiceStart(rules::rollPersonDice(personDice, device().random()));
}

// The room draws the value; the dice tumbles until the room says it (to every phone, this one
// too, in its order among everybody's messages), and only then does the board resolve it.
void GameDiceController::askTheRoomToRoll(platform::RealtimeClient& realtime) {
    const int seat = controller->currentPlayerIndex();
    tumble();
    awaitingRoom_ = realtime.raiseEvent(rules::DiceRolled, rules::encode(rules::RollMessage{0, seat}),
                                        platform::Audience::Everyone);
    if (!awaitingRoom_) {
        Log::warn("the roll could not reach the room");
        abandonRoll();
    }
}

void GameDiceController::rollTakenByRoom(int value) {
    if (!std::exchange(awaitingRoom_, false)) return;
    steps = value;
    if (tumbled_) SetDiceValue();
}

void GameDiceController::abandonRoll() {
    awaitingRoom_ = false;
    resultPending_ = false;
    tumbled_ = false;
    cancelInvoke();
    show(diceAnim, false);
    show(diceValueObject, true);
    DisableShot();
}

void GameDiceController::showRoll(int value) {
    resolveHere_ = false;
    RollDiceStart(value);
}

void GameDiceController::RollDiceBot(int value) {
    if (controller && controller->gUIController) controller->gUIController->PauseTimers();
    steps = value;
    resolveHere_ = true;
    RollDiceStart(value);
}

void GameDiceController::RollDiceStart(int value) {
    steps = value;
    tumble();
}

void GameDiceController::tumble() {
    if (rollSound) rollSound->play();
    resultPending_ = true;
    tumbled_ = false;
    show(diceValueObject, false);
    show(diceAnim, true);
    if (diceAnim)
        if (auto* animator = diceAnim->get<platform::Animator>()) animator->play(Manualanimation);
    invoke("rollAnimationEnded", kRollAnimationSeconds, [this] { rollAnimationEnded(); });
}

void GameDiceController::rollAnimationEnded() {
    cancelInvoke();
    SetDiceValue();
}

void GameDiceController::SetDiceValue() {
    // The animation's end and the timer may both report; the board hears each roll once.
    if (!resultPending_) return;
    // The room has not said the value yet: the dice tumbles on until it does.
    if (awaitingRoom_) {
        tumbled_ = true;
        return;
    }
    resultPending_ = false;
    tumbled_ = false;
    if (steps >= 1 && steps <= 6) platform::setSprite(diceValueObject, diceValueSprites[steps - 1]);
    show(diceValueObject, true);
    show(diceAnim, false);
    device().service<MatchObserver>().rollShown(seatIndex(), steps);
    if (!controller) return;
    if (controller->gUIController) controller->gUIController->restartTimer();
    resolveShownRoll();
}

void GameDiceController::resolveShownRoll() {
    if (!controller) return;
    // Only a roll of the seat whose turn it is gets resolved: a phone still showing an
    // earlier turn's roll must not hand that value to the seat playing now.
    const int mine = seatIndex();
    if (mine >= 0 && mine != controller->currentPlayerIndex()) return;
    // A frozen board ends the match at this roll on every phone, the roller's and the watchers'.
    if (controller->stopIfDeadlocked()) return;
    // A roll shown for another phone or for the room: whoever rolled it moves.
    if (!resolveHere_) return;
    const PlayerObject* owner = mine >= 0 ? controller->seatAt(mine) : controller->currentSeat();
    if (isMyDice || (owner && owner->isBot)) controller->HighlightPawnsToMove(player, steps);
}

// ---- whose roll it is ----

void GameDiceController::EnableShot() {
    const int mine = seatIndex();
    const PlayerObject* current = mine >= 0    ? controller->seatAt(mine)
                                  : controller ? controller->currentSeat()
                                               : nullptr;
    if (!current) return;
    if (!current->isBot) {
        if (!isMyDice) {
            // Another phone's player rolls there; this phone only watches.
            return;
        }
        if (device().preferences().getInt("EnableVibrations", 0) != 0) {
            Log::debug("Vibrations OFF");
        } else {
            device().service<platform::Vibration>().vibrate();
        }
        if (controller->gUIController)
            if (auto* sound = controller->gUIController->myTurnSource()) sound->play();
        show(notInteractable, false);
        if (button) button->interactable = true;
        show(arrowObject, true);
        show(highlightBoard, true);
    } else if (!config().passAndPlay()) {
        Log::debug("Bot Turn  ");
        controller->BotTurn(false);
    } else {
        Log::debug("Player Offffffff");
        if (button) button->interactable = true;
        show(arrowObject, true);
        show(highlightBoard, true);
    }
}

void GameDiceController::DisableShot() {
    show(notInteractable, true);
    // The overlay also keeps the dice from being rolled out of turn.
    if (button) button->interactable = false;
}

// Opens only the button, without the arrow, highlight or sound of EnableShot, and looks the button
// up again if onCreate found none.
void GameDiceController::EnableOpponentLocal() {
    if (!button) {
        Log::debug(cat("button Null ", object().name()));
        button = object().get<platform::Button>();
    }
    if (button) button->interactable = true;
}

bool GameDiceController::computerDiceSetup() const {
    return config().isPlayingWithComputer && config().requiredPlayers == 2;
}

const MatchConfig& GameDiceController::config() const {
    return controller ? controller->config() : GameManager::Instance();
}

void GameDiceController::EnableDiceShadow() {
    show(arrowObject, false);
    show(highlightBoard, false);
    show(notInteractable, true);
    // In a two-seat match against the computer the waiting dice disappears instead of being
    // covered, so the overlay goes too; DisableDiceShadow brings the button back.
    if (computerDiceSetup()) {
        if (button) button->object().setActive(false);
        show(notInteractable, false);
    }
    AdjustPriority();
}

void GameDiceController::DisableDiceShadow() {
    show(arrowObject, true);
    show(highlightBoard, true);
    show(notInteractable, false);
    if (computerDiceSetup()) {
        if (button) {
            button->object().setActive(true);
            button->interactable = true;
        }
        show(notInteractable, false);
    }
}

void GameDiceController::AdjustPriority() {
    if (device().headless()) return;  // only the draw order changes
    // Every dice asks at each turn change; the order comes out the same, so once a frame does.
    if (controller) {
        if (controller->priorityFrame == device().clock().frame) return;
        controller->priorityFrame = device().clock().frame;
    }
    struct Ranked {
        int square;
        LudoPawnController* pawn;
    };
    std::vector<Ranked> up, down;
    for (int s = 0; controller && s < controller->seatCount(); ++s)
        for (int i = 0; i < 4; ++i) {
            LudoPawnController* p = controller->seatAt(s)->pawn(i);
            if (!p || !p->isOnBoard) continue;
            const int square = p->SiblingIndex();
            if (std::find(UpPriority.begin(), UpPriority.end(), square) != UpPriority.end()) up.push_back({square, p});
            if (std::find(DownPriority.begin(), DownPriority.end(), square) != DownPriority.end())
                down.push_back({square, p});
        }
    auto bySquare = [](const Ranked& a, const Ranked& b) { return a.square < b.square; };
    std::stable_sort(up.begin(), up.end(), bySquare);
    std::stable_sort(down.begin(), down.end(), bySquare);
    for (auto& r : up) r.pawn->object().setAsLastSibling();
    for (auto& r : down) r.pawn->object().setAsFirstSibling();
}

}  // namespace match

#include "match/LudoGameController.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace match {

using platform::cat;
using platform::Log;

namespace {
constexpr double kBotRollDelay = 0.3;
// A computer's value stays in sight about a second before its pawn moves (or its turn passes),
// long enough for a person to read it.
constexpr double kComputerMoveDelay = 1.0;
constexpr double kThirdSixHandOver = 1.0;
// Delayed calls are found again by name: finishTurnPending and retryHeldSoon ask isInvoking with
// the same constant that scheduled the call, so both sides must keep sharing it.
constexpr const char* kFinishTurnCall = "sendFinishTurnWithDelay";
constexpr const char* kBotRollCall = "RollDiceWithDelay";
constexpr const char* kDeliverHeldCall = "deliverHeld";
// Seconds between two passes over the held messages; with kHoldLimit at 10, a waiting message gets
// about 200 tries before it is dropped.
constexpr double kHeldRetry = 0.05;
}  // namespace

void LudoGameController::onCreate() {
    auto& realtime = device().service<platform::RealtimeClient>();
    listener_ = realtime.addEventListener(
        [this](const platform::RealtimeEvent& e) { OnEvent(e.code, e.content, e.senderActor); });
}

void LudoGameController::onFirstEnable() {
    // A controller set beforehand is kept, then the one on GameGui is taken; the device is
    // searched only when both give nothing.
    if (GameGui && !gUIController) gUIController = GameGui->get<MatchController>();
    if (!gUIController) gUIController = device().findComponent<MatchController>(true);
}

void LudoGameController::onDestroy() {
    if (auto* realtime = device().findService<platform::RealtimeClient>()) realtime->removeListener(listener_);
}

// ---- seats ----

MatchController* LudoGameController::matchController() const {
    if (!gUIController) gUIController = device().findComponent<MatchController>(true);
    return gUIController;
}

PlayerObject* LudoGameController::seatAt(int seat) const {
    auto* match = matchController();
    return match ? match->seatAt(seat) : nullptr;
}

int LudoGameController::seatCount() const {
    auto* match = matchController();
    return match ? match->seatCount() : 0;
}

int LudoGameController::localSeat() const {
    auto* match = matchController();
    return match ? match->localSeat() : 0;
}

int LudoGameController::currentPlayerIndex() const {
    // Seat 0 stands in until there is a match controller to ask.
    return gUIController ? gUIController->GetCurrentPlayerIndex() : 0;
}

PlayerObject* LudoGameController::currentSeat() const { return seatAt(currentPlayerIndex()); }

GameDiceController* LudoGameController::currentDice() const {
    PlayerObject* s = currentSeat();
    return s ? s->diceController() : nullptr;
}

bool LudoGameController::currentSeatIsComputer() const { return isComputerSeat(currentPlayerIndex()); }

const MatchConfig& LudoGameController::config() const {
    // GameManager is itself a MatchConfig, so it can answer before the match controller is found.
    return gUIController ? gUIController->config() : GameManager::Instance();
}

bool LudoGameController::roomDecides() const { return !config().isLocalMultiplayer; }

bool LudoGameController::isComputerSeat(int seat) const {
    const PlayerObject* s = seatAt(seat);
    // The extra people of a pass-and-play match carry computer ids but tap for themselves.
    return s && s->isBot && !config().passAndPlay();
}

std::vector<LudoPawnController*> LudoGameController::allPawns() const {
    std::vector<LudoPawnController*> out;
    forEachPawn([&](LudoPawnController* p) { out.push_back(p); });
    return out;
}

GameDiceController* LudoGameController::localTurnDice() const {
    const auto& list = config().isLocalMultiplayer ? LocalMultiDice : dice;
    // Null when the list is empty or its first entry is unset; the callers test for it before they
    // touch the dice.
    return list.empty() || !list[0] ? nullptr : list[0]->get<GameDiceController>();
}

// ---- turns ----

// ---- the rules' board ----

void LudoGameController::ensureBoard() {
    if (!boardRead_) readBoardFromScene();
}

const rules::Board& LudoGameController::rulesBoard() {
    ensureBoard();
    return referee_.board();
}

void LudoGameController::readBoardFromScene() {
    rules::MatchSetup setup;
    setup.mode = static_cast<rules::Mode>(config().mode);
    setup.seats = seatCount();
    rules::Board board = rules::Board::create(setup);
    // Where each seat sits relative to seat 0: the square of seat 0's path its path starts on.
    const LudoPawnController* first = seatAt(0) ? seatAt(0)->pawn(0) : nullptr;
    for (int s = 1; s < board.seats; ++s) {
        const LudoPawnController* pawn = seatAt(s) ? seatAt(s)->pawn(0) : nullptr;
        if (!first || !pawn || pawn->path.empty()) continue;
        for (int k = 0; k <= rules::BoardGeometry::kLastTrackIndex && k < static_cast<int>(first->path.size()); ++k)
            if (first->path[k] == pawn->path[0])
                board.corner[s] = static_cast<std::int8_t>(k / rules::BoardGeometry::kSquaresPerQuarter);
    }
    if (first && !first->path.empty()) board.corner[0] = 0;
    for (int s = 0; s < board.seats; ++s) {
        const PlayerObject* seat = seatAt(s);
        if (!seat) continue;
        board.hasCaptured[s] = seat->canEnterHome;
        for (int i = 0; i < rules::Board::kPawns; ++i)
            if (const LudoPawnController* pawn = seat->pawn(i)) {
                auto& p = board.pawns[s][i];
                p.position = static_cast<std::int8_t>(pawn->returningHome() ? -1 : pawn->currentPosition);
                p.partner = static_cast<std::int8_t>(pawn->pawnInJoint ? pawn->pawnInJoint->index : -1);
                p.main = pawn->pawnInJoint && pawn->mainInJoint;
            }
    }
    // The pawns on each square in the order the screen lists them.
    std::vector<const LudoPathObjectController*> seen;
    for (int s = 0; s < board.seats; ++s) {
        const LudoPawnController* pawn = seatAt(s) ? seatAt(s)->pawn(0) : nullptr;
        if (!pawn) continue;
        for (int k = 0; k < static_cast<int>(pawn->path.size()) && k <= rules::BoardGeometry::kHomeIndex; ++k) {
            const LudoPathObjectController* square = pawn->path[k];
            if (std::find(seen.begin(), seen.end(), square) != seen.end()) continue;
            seen.push_back(square);
            const int index = board.squareIndex(s, k);
            for (const LudoPawnController* q : square->pawns) {
                const int qs = q->playerIndex, qi = q->index;
                if (board.isPawn(qs, qi) && board.squareIndex(qs, board.pawns[qs][qi].position) == index)
                    board.squares[index].add(rules::Board::pawnId(qs, qi));
            }
        }
    }
    boardRead_ = true;
    referee_.replaceBoard(board);
}

rules::Outcome LudoGameController::takeOwnMove(int seat, int pawn, int roll) {
    // The scene has to be read before the referee takes the move. A read that came later would
    // replace the board and lose what the referee had just recorded.
    ensureBoard();
    return referee_.takeOwnMove(seat, pawn, roll);
}

void LudoGameController::pawnSentToYard(int seat, int pawn) {
    ensureBoard();
    referee_.sendPawnToYard(seat, pawn);
}

void LudoGameController::turnStarted(int seat) {
    ensureBoard();
    referee_.startTurn(seat);
    // A move asked for in a turn that has ended (the room refused it, or played the turn) is gone.
    moveAwaitsRoom_ = false;
}

void LudoGameController::setMyTurn() {
    referee_.resetSixes();
    ownMoveMade_ = false;
    if (auto* d = localTurnDice()) d->EnableShot();
}

void LudoGameController::setOpponentTurn() {
    referee_.resetSixes();
    ownMoveMade_ = false;
    if (auto* d = localTurnDice()) d->DisableShot();
    Unhighlight();
}

void LudoGameController::CheckShot() { throw std::logic_error("CheckShot is not implemented"); }

void LudoGameController::BotTurn(bool first) {
    if (first) referee_.resetSixes();
    // Online the room rolls and moves its computer seats; every phone shows what it relays.
    if (roomDecides()) return;
    invoke(kBotRollCall, kBotRollDelay, [this] { RollDiceWithDelay(); });
}

void LudoGameController::RollDiceWithDelay() {
    const auto& values = config().botDiceValues;
    GameDiceController* d = currentDice();
    // Leaves before botCounter moves, so a roll that could not be made does not use up a place in
    // the script.
    if (values.empty() || !d) {
        Log::error("a computer roll is due but there is no dice script or dice");
        return;
    }
    // The room plays its computer seats from the same script the same way.
    d->RollDiceBot(rules::scriptedRoll(values, botCounter++));
}

void LudoGameController::Unhighlight() {
    // Asked at every arrival and hand-over; most of the time no pawn is highlighted.
    if (!std::exchange(pawnsToUnhighlight_, false)) return;
    forEachPawn([](LudoPawnController* p) {
        if (p) p->Highlight(false);
    });
}

void LudoGameController::movePawn(LudoPawnController* pawn, bool delay) {
    if (!pawn) return;
    if (!delay) {
        pawn->MakeMovePC();
        return;
    }
    invoke("movePawn", kComputerMoveDelay, [pawn] { pawn->MakeMovePC(); });
}

void LudoGameController::sendFinishTurnWithDelay() {
    if (gUIController) gUIController->SendFinishTurn();
}

void LudoGameController::scheduleFinishTurn(double delay) {
    invoke(kFinishTurnCall, delay, [this] { sendFinishTurnWithDelay(); });
}

void LudoGameController::abandonTurn() {
    // Without a name this cancels every delayed call of the component, the retry of held messages
    // included. That is why retryHeldSoon follows: otherwise held messages would sit until another
    // one arrived.
    cancelInvoke();
    // Victims still walking back go on being counted, but the last one home no longer grants a
    // roll.
    captureGrantsRoll_ = false;
    retryHeldSoon();
}

bool LudoGameController::finishTurnPending() const { return isInvoking(kFinishTurnCall); }

void LudoGameController::captureStarted(bool grantsRoll, int capturerSeat) {
    ++returningCaptures_;
    // A grant stays set until the last victim is home; a later capture without one does not take
    // it away.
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
    if (auto* s = seatAt(capturerSeat_))
        if (auto* d = s->diceController()) d->EnableShot();
}

// ---- resolving a roll ----

void LudoGameController::thirdSix() {
    if (!gUIController) return;
    Log::info("third six: the turn passes");
    scheduleFinishTurn(kThirdSixHandOver);
}

void LudoGameController::HighlightPawnsToMove(int /*player*/, int value) {
    botPawns.clear();
    moveStarted_ = false;
    moveAwaitsRoom_ = false;
    if (gUIController) gUIController->restartTimer();
    steps = value;
    ensureBoard();
    const rules::RollOutcome roll = referee_.takeOwnRoll(currentPlayerIndex(), value);
    if (roll.thirdSix) {
        thirdSix();
        return;
    }
    PlayerObject* s = currentSeat();
    if (!s) return;
    const int seat = currentPlayerIndex();
    LudoPawnController* last = nullptr;
    for (int i = 0; i < 4; ++i) {
        LudoPawnController* p = s->pawn(i);
        if (!p) continue;
        // The roll has just listed the seat's movable pawns: no need to ask the rules again.
        const bool legal =
            p->playerIndex == seat && !p->path.empty() ? roll.movable.contains(p->index) : p->mayMove(value);
        if (p->highlightIfFree(legal)) {
            botPawns.push_back(p);
            last = p;
        }
    }
    if (botPawns.empty()) {
        handOverWithoutMove();
        return;
    }
    resolveForcedOrChosenMove(last);
}

void LudoGameController::resolveForcedOrChosenMove(LudoPawnController* last) {
    const bool computer = currentSeatIsComputer();
    if (botPawns.size() == 1) {
        if (computer) {
            movePawn(last, true);
        } else {
            last->MakeMove();
        }
        return;
    }
    const rules::Board& board = rulesBoard();
    const int seat = currentPlayerIndex();
    rules::PawnList movable;
    for (auto* p : botPawns) movable.add(p->index);
    if (const int forced = rules::forcedPawn(board, seat, movable); forced >= 0) {
        // The two pawns of a joint: its follower moves, and the joint with it.
        LudoPawnController* follower = currentSeat()->pawn(forced);
        if (computer) {
            movePawn(follower, true);
        } else {
            follower->MakeMove();
        }
        return;
    }
    if (!computer) return;  // a person taps one of the highlighted pawns
    const int best = rules::levelPawn(config().computerLevel, board, seat, steps, movable, device().random());
    if (Log::enabled(platform::LogLevel::Debug))
        Log::debug(cat("Best Score", rules::moveScore(board, {seat, best, steps})));
    movePawn(currentSeat()->pawn(best), true);
}

bool LudoGameController::anySeatCanMove() {
    const rules::Board& board = rulesBoard();
    for (int s = 0; s < board.seats; ++s) {
        // A seat that no longer plays cannot keep the match alive, even if its pawns could still
        // move. Without a match controller each seat is asked.
        if (gUIController && !gUIController->seatPlays(s)) continue;
        if (rules::canEverMove(board, s)) return true;
    }
    return false;
}

bool LudoGameController::stopIfDeadlocked() {
    // With no match controller the answer is false, as there is nobody to end the match.
    if (!gUIController || anySeatCanMove()) return false;
    // Nothing can change the board any more (joints block every way in): the match is drawn.
    Log::info("no seat can move again: the match is a draw");
    gUIController->Stalemate();
    return true;
}

void LudoGameController::handOverWithoutMove() {
    if (!gUIController || stopIfDeadlocked()) return;
    Log::debug("game controller call finish turn");
    gUIController->PauseTimers();
    double delay = 1.0;
    if (currentSeatIsComputer()) {
        delay = kComputerMoveDelay;
    } else if (config().isLocalMultiplayer) {
        delay = config().isPlayingWithComputer ? 0.3 : 0.05;
    }
    scheduleFinishTurn(delay);
}

// ---- messages from the other phones ----

bool LudoGameController::senderOwnsSeat(int senderid, int seat) const {
    const auto* client = device().findService<platform::RealtimeClient>();
    PlayerObject* s = seatAt(seat);
    if (!client || !s) return false;
    return client->nicknameOf(senderid) == s->id;
}

void LudoGameController::OnEvent(int eventcode, const platform::EventContent& content, int senderid) {
    if (eventcode != rules::DiceRolled && eventcode != rules::PawnMoved) return;
    // Only the room itself speaks as actor 0; on one phone nobody does.
    if (senderid == kRoomActor && !roomDecides()) return;
    Log::debug(cat("Received event Ludo", eventcode));
    const auto* text = std::get_if<std::string>(&content);
    if (eventcode == rules::DiceRolled) {
        if (const auto roll = text ? rules::decodeRoll(*text) : std::nullopt) return applyDiceRolled(*roll, senderid);
    } else if (const auto move = text ? rules::decodeMove(*text) : std::nullopt) {
        return applyPawnMoved(*move, senderid);
    }
    Log::warn(cat("match message ", eventcode, " dropped: its content is not the expected fields"));
}

void LudoGameController::applyDiceRolled(const rules::RollMessage& roll, int senderid) {
    const int value = roll.value, seatIndex = roll.seat;
    PlayerObject* s = seatAt(seatIndex);
    if (value < 1 || value > 6 || !s || !s->diceController()) {
        Log::warn(cat("dice message dropped: roll ", value, " for seat ", seatIndex, " is outside the match"));
        return;
    }
    const bool fromRoom = senderid == kRoomActor;
    if (!fromRoom && !senderOwnsSeat(senderid, seatIndex)) {
        Log::warn(cat("dice message dropped: actor ", senderid, " does not sit at seat ", seatIndex));
        return;
    }
    // Every die in the order the room drew it, for checking the dice once the room shows its seed.
    roomRolls_.push_back({seatIndex, value});
    GameDiceController* seatDice = s->diceController();
    if (seatDice->isMyDice && !fromRoom) return ownRollRelayed(seatIndex, value, senderid);
    // The room rolls for this phone's seat itself when its clock ran out there: whatever this
    // phone asked for is void, and it shows the room's turn like anyone else's.
    if (seatDice->isMyDice && seatDice->rollAwaitsRoom()) seatDice->abandonRoll();
    deliverInOrder(senderid, [this, seatIndex, value] { return rollFromAnotherPhone(seatIndex, value); });
}

void LudoGameController::ownRollRelayed(int seatIndex, int value, int senderid) {
    GameDiceController* own = seatAt(seatIndex)->diceController();
    if (!own->rollAwaitsRoom()) {
        Log::warn(cat("the room rolled ", value, " for seat ", seatIndex, ", which this phone was not waiting for"));
        deliverInOrder(senderid, [this, seatIndex, value] { return rollFromAnotherPhone(seatIndex, value); });
        return;
    }
    // After whatever the room relayed before it, a player-left notice among them: the roll is
    // resolved on the board the room checks its move against.
    deliverAfterEveryEarlierMessage([own, value] {
        own->rollTakenByRoom(value);
        return Delivery::Done;
    });
}

LudoGameController::Delivery LudoGameController::rollFromAnotherPhone(int seatIndex, int value) {
    // This phone may still be finishing the turn before (a computer seat's walk): wait for it.
    if (seatIndex != currentPlayerIndex() || seatWalking(seatIndex)) return Delivery::Wait;
    ensureBoard();
    if (const auto verdict = referee_.roll(seatIndex, value); verdict.refusal != rules::Refusal::None) {
        Log::warn(
            cat("dice message dropped: seat ", seatIndex, " rolling ", value, ": ", rules::describe(verdict.refusal)));
        return Delivery::Done;
    }
    if (gUIController) gUIController->PauseTimers();
    steps = value;
    seatAt(seatIndex)->diceController()->showRoll(value);
    return Delivery::Done;
}

void LudoGameController::applyPawnMoved(const rules::MoveMessage& move, int senderid) {
    const int pawnIndex = move.pawn, seatIndex = move.seat, value = move.roll;
    PlayerObject* s = seatAt(seatIndex);
    LudoPawnController* pawn = s ? s->pawn(pawnIndex) : nullptr;
    if (value < 1 || value > 6 || !pawn) {
        Log::warn(cat("move message dropped: pawn ", pawnIndex, " of seat ", seatIndex, " by ", value,
                      " is outside the match"));
        return;
    }
    const bool fromRoom = senderid == kRoomActor;
    if (!fromRoom && !senderOwnsSeat(senderid, seatIndex)) {
        Log::warn(cat("move message dropped: actor ", senderid, " does not sit at seat ", seatIndex));
        return;
    }
    // This phone's own move, taken by the room: it walks now, and this phone carries the turn on.
    const bool own = !fromRoom && s->diceController() && s->diceController()->isMyDice;
    if (own) moveAwaitsRoom_ = false;
    deliverInOrder(senderid, [this, seatIndex, pawnIndex, value, own] {
        return moveFromAnotherPhone(seatIndex, pawnIndex, value, own);
    });
}

LudoGameController::Delivery LudoGameController::moveFromAnotherPhone(int seatIndex, int pawnIndex, int value,
                                                                      bool own) {
    PlayerObject* s = seatAt(seatIndex);
    LudoPawnController* pawn = s->pawn(pawnIndex);
    if (seatIndex != currentPlayerIndex() || seatWalking(seatIndex)) return Delivery::Wait;
    ensureBoard();
    const auto verdict = referee_.move(seatIndex, pawnIndex, value);
    if (verdict.refusal != rules::Refusal::None) {
        Log::warn(cat("move message dropped: pawn ", pawnIndex, " of seat ", seatIndex, " by ", value, ": ",
                      rules::describe(verdict.refusal)));
        return Delivery::Done;
    }
    steps = value;
    // The move can come while this phone still shows the roll: the roll is shown first.
    if (auto* seatDice = s->diceController(); seatDice && seatDice->rollPending()) seatDice->rollAnimationEnded();
    steps = value;
    if (own) {
        pawn->moveTakenByRoom(verdict.outcome);
    } else {
        pawn->MakeMovePC(&verdict.outcome);
    }
    return Delivery::Done;
}

void LudoGameController::offerMoveAgain() {
    moveAwaitsRoom_ = false;
    if (referee_.phase() != rules::MatchReferee::Phase::AwaitingMove) return;
    if (moveStarted_ && std::none_of(botPawns.begin(), botPawns.end(), [](auto* p) { return p && p->inMotion(); })) {
        moveStarted_ = false;
        for (auto* p : botPawns)
            if (p) p->Highlight(true);
    }
}

bool LudoGameController::seatWalking(int seatIndex) const {
    const PlayerObject* s = seatAt(seatIndex);
    if (!s) return false;
    for (int i = 0; i < rules::Board::kPawns; ++i)
        if (const LudoPawnController* p = s->pawn(i); p && p->inMotion()) return true;
    return false;
}

void LudoGameController::deliverInOrder(int sender, std::function<Delivery()> attempt) {
    const bool senderWaits =
        std::any_of(held_.begin(), held_.end(), [&](const HeldMessage& m) { return m.sender == sender; });
    if (!senderWaits && !noticeHeld() && attempt() == Delivery::Done) return;
    held_.push_back({sender, std::move(attempt)});
    retryHeldSoon();
}

void LudoGameController::deliverAfterEveryEarlierMessage(std::function<Delivery()> attempt) {
    if (held_.empty() && attempt() == Delivery::Done) return;
    held_.push_back({0, std::move(attempt), true});
    retryHeldSoon();
}

bool LudoGameController::noticeHeld() const {
    return std::any_of(held_.begin(), held_.end(), [](const HeldMessage& m) { return m.roomNotice; });
}

void LudoGameController::retryHeldSoon() {
    // One retry is pending at a time, however many messages are held, and the retries stop once
    // the queue is empty.
    if (!held_.empty() && !isInvoking(kDeliverHeldCall))
        invoke(kDeliverHeldCall, kHeldRetry, [this] { deliverHeld(); });
}

void LudoGameController::deliverHeld() {
    std::vector<int> waiting;  // senders whose earlier message still waits
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->roomNotice) {
            // Its turn comes when nothing before it still waits; nothing after it goes first.
            if (it != held_.begin() || it->attempt() != Delivery::Done) break;
            it = held_.erase(it);
            continue;
        }
        if (std::find(waiting.begin(), waiting.end(), it->sender) != waiting.end()) {
            ++it;
            continue;
        }
        // The room checked and ordered every message it relayed: each one's turn comes here,
        // however long this phone takes to show what came before (a burst of computer turns).
        if (it->attempt() == Delivery::Done) {
            it = held_.erase(it);
        } else {
            waiting.push_back(it->sender);
            ++it;
        }
    }
    retryHeldSoon();
}

}  // namespace match

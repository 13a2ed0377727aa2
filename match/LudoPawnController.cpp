/*
 * Plays a pawn's move on the board, from the tap or relayed message through the walk to the
 * hand-over of the turn. startMove takes an Outcome from the rules first; the walk, captures,
 * joints and home arrivals afterwards only show what outcome_ holds. Movement runs as sequences
 * built on Glide, and MotionGuard counts them so that no second move starts meanwhile.
 * currentPosition indexes path, with -1 for the yard, and has to agree with the pawn lists of the
 * squares. Arrival ends in continueTurn, where just the phone driving the move carries the turn
 * on.
 */
#include "match/LudoPawnController.hpp"

#include <algorithm>
#include <array>

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/MatchController.hpp"
#include "match/MatchObserver.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Lifetime.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace match {

using platform::cat;
using platform::Log;
using platform::Task;
using platform::Vec2;
using platform::Vec3;

namespace {
// Sets the speed, not a fixed duration: Glide divides the whole distance by this, so long and
// short glides take about the same time.
constexpr double kGlideSeconds = 0.17;
// In world units. A pawn this close to its target counts as arrived and is snapped onto it, so a
// glide no longer than this shows no intermediate movement.
constexpr float kArrivalDistance = 5.f;
// Shorter than kGlideSeconds, so the trail is due on the square left behind while the pawn is
// still gliding away from it.
constexpr double kTrailDelay = 0.07;
constexpr double kTrailLifetime = 0.6;
constexpr double kReturnStepSeconds = 0.05;
constexpr double kHomeEffectSeconds = 1.5;
constexpr double kSwellDelay = 0.02;
constexpr int kMostPawnsOnASquare = 16;  // every pawn of a four-seat board
constexpr float kSwellRate = 3.f;
// The swell grows from the resting scale to 0.72 / 0.58 of it and back.
constexpr float kSwellPeak = 0.72f / 0.58f;
constexpr float kReturnScale = 1.15f;
// Width in world units shared by the pawns of one square: each gets a slot of this divided by
// their number.
constexpr float kGroupSpread = 20.f;
}  // namespace

// Counts a pawn's running motions so the board can tell when it is at rest.
class MotionGuard {
public:
    // Held as a local of a movement coroutine, so the count also covers the arrival code called at
    // its end: inMotion() is still true inside MoveFinished when a walk calls it. It is a counter,
    // not a flag, because one motion can begin before another has let go.
    explicit MotionGuard(LudoPawnController& p) : p_(p) { ++p_.motions_; }
    ~MotionGuard() { --p_.motions_; }
    MotionGuard(const MotionGuard&) = delete;
    MotionGuard& operator=(const MotionGuard&) = delete;

private:
    LudoPawnController& p_;
};

void LudoPawnController::onCreate() {
    // Scale and position at creation become the resting size and the yard spot that later resets
    // and returns use, so the pawn must already stand in its yard here.
    initScale = object().localScale();
    initPosition = object().worldPosition();
    if (!ludoController)
        if (auto* board = device().findAnywhere("GameSpecific")) ludoController = board->get<LudoGameController>();
    if (!BoardParentobj) BoardParentobj = device().findAnywhere("ForgroundCanvas");
    // Pawns start untappable; Highlight switches the button on when a move is possible.
    if (auto* b = button()) b->setEnabled(false);
    // The board's own config decides where there is one, otherwise the global GameManager.
    canMakeJoint = (ludoController ? ludoController->config() : GameManager::Instance()).mode == MyGameMode::Master;
}

platform::Button* LudoPawnController::button() const {
    if (!button_) button_ = object().get<platform::Button>();
    return button_;
}

PlayerObject* LudoPawnController::seat() const {
    return ludoController ? ludoController->seatAt(playerIndex) : nullptr;
}

// Null in the yard (-1) and for an index past the path. With an empty path lastIndex() is -1, so
// even position 0 gives null and path is never indexed out of range.
LudoPathObjectController* LudoPawnController::currentSquare() const {
    if (currentPosition < 0 || currentPosition > lastIndex()) return nullptr;
    return path[currentPosition];
}

int LudoPawnController::SiblingIndex() const {
    auto* sq = currentSquare();
    return sq ? sq->SiblingIndex() : -1;
}

// ---- legality ----

bool LudoPawnController::CheckIfCanMove(int steps) { return highlightIfFree(mayMove(steps)); }

// Answers whether the pawn was really offered to the player. A legal pawn that is still moving is
// refused, because startMove would turn its move down.
bool LudoPawnController::highlightIfFree(bool legal) {
    if (inMotion() || !legal) return false;
    Highlight(true);
    return true;
}

// Legality is read from the rules' board, not from currentPosition, which changes step by step
// while a walk is being shown.
bool LudoPawnController::mayMove(int steps) const {
    return ludoController && !path.empty() && rules::mayMove(ludoController->rulesBoard(), playerIndex, index, steps);
}

void LudoPawnController::Highlight(bool active) {
    // A pawn that was not highlighted keeps its place and size: nothing to lay out again.
    const bool wasHighlighted = highlight ? highlight->activeSelf() : true;
    // A pawn without a highlight object counts as highlighted above, so switching it off still
    // lays its square out again.
    auto* b = button();
    // Every pawn is unhighlighted at each hand-over: most of them have nothing to undo.
    if (!active && !wasHighlighted && (!b || (!b->enabled() && !b->interactable))) return;
    if (b) {
        b->setEnabled(active);
        b->interactable = active;
    }
    if (highlight) highlight->setActive(active);
    if (active) {
        if (ludoController) ludoController->notePawnHighlighted();
        // A pawn sharing a square is drawn smaller; it gets its full size back while it can be
        // chosen. The branch below returns it to the group once the highlight goes, unless it is
        // walking.
        resetScale();
    } else if (wasHighlighted && isOnBoard && !inMotion()) {
        CheckIfPawnInJoint();
    }
}

// ---- starting a move ----

void LudoPawnController::MakeMove() {
    if (!ludoController) return;
    const int current = ludoController->currentPlayerIndex();
    // On one phone passed round, the local seat need not be the seat to play, so a pawn of the
    // current seat may be moved as well.
    const bool passedRound = ludoController->config().isLocalMultiplayer && playerIndex == current;
    if (playerIndex != ludoController->localSeat() && !passedRound) return;
    if (ludoController->roomDecides()) return askTheRoomToMove();
    // Sent before startMove, which halves the controller's steps for a joint: the message has to
    // carry the full roll.
    device().service<platform::RealtimeClient>().raiseEvent(
        rules::PawnMoved, rules::encode(rules::MoveMessage{index, current, ludoController->steps}));
    ludoController->noteOwnMoveMade();
    // Together with noteOwnMoveMade this makes drivesThisMove true on arrival, so this phone
    // continues the turn.
    myTurn = true;
    if (ludoController->gUIController) ludoController->gUIController->PauseTimers();
    ludoController->Unhighlight();
    startMove(nullptr);
}

// Online the move is the room's to take: it walks once the room relays it (moveTakenByRoom),
// so a move the room refuses has moved nothing here.
void LudoPawnController::askTheRoomToMove() {
    if (ludoController->moveStartedForRoll() || ludoController->moveAwaitsRoom()) return;  // one move a roll
    const int seat = ludoController->currentPlayerIndex();
    // Addressed to everyone, the sender included, since this phone too starts walking only on the
    // relayed move.
    if (!device().service<platform::RealtimeClient>().raiseEvent(
            rules::PawnMoved, rules::encode(rules::MoveMessage{index, seat, ludoController->steps}),
            platform::Audience::Everyone)) {
        Log::warn("the move could not reach the room");
        // Nothing has been noted, paused or unhighlighted yet, so after a failed send the player
        // can still choose a pawn for the same roll.
        return;
    }
    ludoController->noteMoveAsked();
    ludoController->noteMoveStarted();
    if (ludoController->gUIController) ludoController->gUIController->PauseTimers();
    ludoController->Unhighlight();
}

// The counterpart of askTheRoomToMove: it marks the move as this phone's own before starting it,
// which is what later lets continueTurn go on instead of only restarting the timer.
void LudoPawnController::moveTakenByRoom(const rules::Outcome& outcome) {
    if (ludoController) ludoController->noteOwnMoveMade();
    myTurn = true;
    if (ludoController && ludoController->gUIController) ludoController->gUIController->PauseTimers();
    startMove(&outcome);
}

void LudoPawnController::MakeMovePC(const rules::Outcome* checked) {
    // Clears what an earlier move of this pawn may have left set. A move shown for another phone
    // must not drive the turn here; a computer seat still can, through ownerIsComputer.
    myTurn = false;
    if (ludoController && ludoController->gUIController) ludoController->gUIController->PauseTimers();
    startMove(checked);
}

void LudoPawnController::startMove(const rules::Outcome* checked) {
    if (!ludoController || inMotion()) {
        Log::warn(cat("pawn ", index, " of seat ", playerIndex, " cannot start a move now"));
        return;
    }
    // Noted only after the motion check, so a refused start leaves the controller's state as it
    // was.
    ludoController->noteMoveStarted();
    // The rules decide the whole move now; the walk below shows it.
    outcome_ = checked ? *checked : ludoController->takeOwnMove(playerIndex, index, ludoController->steps);
    LudoPawnController* partner = outcome_.partner >= 0 ? seatPawn(playerIndex, outcome_.partner) : nullptr;
    if (partner) {
        // A joint spends the roll on two pawns: with a roll of 6 both advance 3 squares. The
        // controller's steps stay halved from here on, so the full roll must be read before this
        // point.
        ludoController->steps /= 2;
        partner->myTurn = myTurn;
    }
    const int roll = ludoController->steps;
    auto& observer = device().service<MatchObserver>();
    if (partner) observer.moveStarted(playerIndex, partner->index, currentPosition, currentPosition + roll);
    // A pawn coming out of the yard goes to square 0 whatever was rolled; the roll only counts for
    // one already on the board.
    observer.moveStarted(playerIndex, index, currentPosition, isOnBoard ? currentPosition + roll : 0);
    if (isOnBoard) {
        startSequence(Walk(roll, partner));
    } else {
        GoToStartPosition();
    }
    isOnBoard = true;
}

LudoPawnController* LudoPawnController::seatPawn(int seatIndex, int pawn) const {
    PlayerObject* s = ludoController ? ludoController->seatAt(seatIndex) : nullptr;
    return s ? s->pawn(pawn) : nullptr;
}

void LudoPawnController::GoToStartPosition() {
    if (path.empty()) return;
    object().setAsLastSibling();
    // Set before the glide, so currentSquare() already names the entry square when MoveFinished
    // looks for it.
    currentPosition = 0;
    startSequence(EnterBoard());
}

Task LudoPawnController::EnterBoard() {
    MotionGuard moving(*this);
    GlideGroup group;
    group.pawn[0] = this;
    group.target[0] = path[0]->object().worldPosition();
    group.count = 1;
    co_await Glide(group, true);
    MoveFinished();
    device().service<MatchObserver>().moveArrived();
}

void LudoPawnController::MoveBySteps(int steps) {
    if (currentPosition < 0) return;
    startSequence(Walk(steps, nullptr));
}

// ---- walking ----

void LudoPawnController::leaveSquare() {
    // Uses currentPosition, so it must run before the walk advances it; afterwards the pawn would
    // be looked for on the wrong square and stay listed on the old one.
    auto* square = currentSquare();
    if (!square) return;
    square->RemovePawn(this);
    // A pawn left alone can no longer be in a joint and needs its full size back. layoutSquare
    // does nothing for fewer than two pawns, so that is done here.
    if (square->count() == 1) {
        LudoPawnController* left = square->pawns.front();
        left->pawnInJoint = nullptr;
        left->object().setLocalScale(initScale);
    }
    layoutSquare(*square);
}

Task LudoPawnController::Walk(int steps, LudoPawnController* partner) {
    MotionGuard moving(*this);
    GlideGroup group;
    group.pawn[0] = this;
    group.count = 1;
    // Read before the walk and handed to linkJoint on arrival, so the same pawn of the pair stays
    // the main one.
    const bool wasMain = mainInJoint;
    if (partner) {
        // The joint leaves together, the partner first; what stays behind is laid out again.
        group.pawn = {partner, this};
        group.count = 2;
        // Both pawns come off the list before the layout; otherwise the remaining ones would be
        // spread out as if the joint still stood there.
        if (auto* square = currentSquare()) {
            square->RemovePawn(partner);
            square->RemovePawn(this);
            layoutSquare(*square);
        }
    } else {
        leaveSquare();
    }
    for (int i = 0; i < group.count; ++i) group.pawn[i]->object().setAsLastSibling();
    const Prefab* trail = GetTrailTemplate();
    // The walk ends at the last square even if steps are left: on a path of 10 squares, a pawn at
    // 7 with 4 steps goes to 8 and 9 and stops.
    for (int k = 0; k < steps && currentPosition < lastIndex(); ++k) {
        LudoPathObjectController* left = currentSquare();
        for (int i = 0; i < group.count; ++i) {
            auto* m = group.pawn[i];
            // The index moves ahead of the picture: during the glide currentSquare() is already
            // the square being approached, which is why the one left behind was fetched first.
            // Each pawn follows its own path.
            m->currentPosition += 1;
            group.target[i] = m->path[m->currentPosition]->object().worldPosition();
        }
        // The template may exist yet be an empty function, hence both tests. The old square is
        // captured by value because the local has moved on to the next step by then or is gone.
        if (trail && *trail) invoke("trail", kTrailDelay, [this, left] { leaveTrail(left); });
        co_await Glide(group, true);
    }
    if (partner) {
        arriveAsJoint(*partner, wasMain);
    } else {
        MoveFinished();
    }
    // Comes after the arrival handling, so the observer hears of captures and joints before it
    // hears that the move has arrived.
    device().service<MatchObserver>().moveArrived();
}

Task LudoPawnController::Glide(GlideGroup group, bool stepSound) {
    // Where each pawn is, kept here: nothing else moves a gliding pawn, and asking its
    // object would walk up the board's transforms twice a frame.
    std::array<Vec2, GlideGroup::kMax> position{};
    std::array<Vec2, GlideGroup::kMax> velocity{};
    std::array<float, GlideGroup::kMax> remaining{};
    for (int i = 0; i < group.count; ++i) {
        position[i] = group.pawn[i]->object().worldPosition();
        // Constant speed for the whole glide. A target 34 units away gives 34 / 0.17 = 200 units a
        // second; with frames of 0.05 s the distance left goes 34, 24, 14, 4, and at 4 the pawn
        // counts as arrived.
        velocity[i] = (group.target[i] - position[i]) * static_cast<float>(1.0 / kGlideSeconds);
        remaining[i] = platform::distance(position[i], group.target[i]);
        group.pawn[i]->restartSwell();
    }
    co_await platform::nextFrame();
    if (stepSound && !sound.empty()) {
        // Takes the step sounds in turn. The counter itself is not wrapped, so the remainder keeps
        // the index within the list.
        sound[currentAudioSource % sound.size()]->play();
        ++currentAudioSource;
    }
    bool moving = true;
    while (moving) {
        moving = false;
        const float dt = static_cast<float>(device().deltaTime());
        for (int i = 0; i < group.count; ++i) {
            if (remaining[i] <= kArrivalDistance) continue;
            const Vec2 at = position[i] + velocity[i] * dt;
            position[i] = at;
            group.pawn[i]->object().setWorldPosition(at);
            const float now = platform::distance(at, group.target[i]);
            // Stop once close, or once a long frame has carried it past the target.
            remaining[i] = now < remaining[i] ? now : 0.f;
            moving = moving || remaining[i] > kArrivalDistance;
        }
        if (moving) co_await platform::nextFrame();
    }
    for (int i = 0; i < group.count; ++i) {
        auto* p = group.pawn[i];
        // The swell is stopped before the scale is reset, or it could resize the pawn again
        // afterwards. Setting the target position removes the last units that the arrival distance
        // leaves open.
        p->stopSequence(p->swell_);
        p->object().setLocalScale(p->initScale);
        p->object().setWorldPosition(group.target[i]);
    }
}

void LudoPawnController::restartSwell() {
    if (device().headless()) return;  // the swell only changes the pawn's size on screen
    // One swell at a time: two would fight over the scale and never settle.
    stopSequence(swell_);
    swell_ = startSequence(Swell());
}

Task LudoPawnController::Swell() {
    co_await platform::seconds(kSwellDelay);
    auto& o = object();
    const float peak = initScale.x * kSwellPeak;
    while (o.localScale().x < peak) {
        // Scaled to the pawn's own resting size, so large and small pawns swell equally fast.
        // Growing covers (0.72 - 0.58) / 3, about 0.047 s, and shrinking the same; with the delay
        // that is roughly 0.11 s, less than one glide.
        const float grow = kSwellRate * static_cast<float>(device().deltaTime()) * initScale.x / 0.58f;
        o.setLocalScale({std::min(peak, o.localScale().x + grow), std::min(peak, o.localScale().y + grow), 1});
        co_await platform::nextFrame();
    }
    while (o.localScale().x > initScale.x) {
        const float shrink = kSwellRate * static_cast<float>(device().deltaTime()) * initScale.x / 0.58f;
        o.setLocalScale({o.localScale().x - shrink, o.localScale().y - shrink, 1});
        co_await platform::nextFrame();
    }
    // The last shrinking step can go below the resting scale, as it has no lower limit; this puts
    // the exact size back.
    resetScale();
}

void LudoPawnController::leaveTrail(LudoPathObjectController* square) {
    // Runs delayed through invoke, so the conditions are tested again here instead of relying on
    // those Walk saw.
    const Prefab* prefab = GetTrailTemplate();
    if (!square || !BoardParentobj || !prefab || !*prefab) return;
    auto& trail = device().instantiate(*BoardParentobj, "Trail", [&](platform::SceneObject& o) {
        (*prefab)(o);
        o.addComponent<platform::Lifetime>(kTrailLifetime);
    });
    trail.setWorldPosition(square->object().worldPosition());
    trail.setLocalScale({1, 1, 1});
}

const LudoPawnController::Prefab* LudoPawnController::GetTrailTemplate() const {
    if (!ludoController) return nullptr;
    // The colour comes from the sprite the pawn shows, not from its seat number. A missing picture
    // or another sprite name gives the blue trail.
    const auto* picture = pawnTop ? pawnTop->get<platform::Image>() : nullptr;
    const std::string name = picture ? picture->sprite : std::string{};
    if (name == "02") return &ludoController->RedTrail;
    if (name == "03") return &ludoController->GreenTrail;
    if (name == "04") return &ludoController->YellowTrail;
    return &ludoController->BlueTrail;
}

// ---- arrival ----

// Online nobody plays the computer here: the room does, and every phone only shows it.
bool LudoPawnController::ownerIsComputer() const {
    return ludoController && ludoController->isComputerSeat(playerIndex) && !ludoController->roomDecides();
}

bool LudoPawnController::drivesThisMove() const {
    // The pawn's own seat decides, not whose turn it is by now: a phone may still be
    // showing another phone's move when the turn has passed on.
    return (myTurn && ludoController && ludoController->ownMoveMade()) || ownerIsComputer();
}

void LudoPawnController::MoveFinished() {
    resetScale();
    // A glide into the yard also ends here, with position -1: only the size is reset, and no
    // capture, joint or turn is handled for it.
    if (currentPosition < 0) return;
    if (!currentSquare()) return;
    arriveAlone();
}

void LudoPawnController::arriveAlone() {
    auto& square = *currentSquare();
    // The pawn is listed before captures and layout, as both work on the square's list: a victim
    // is taken off it, and the layout counts who is left.
    square.AddPawn(this);
    // Asked once, ahead of the captures, so that they and the continuation of the turn act on the
    // same answer.
    const bool driving = drivesThisMove();
    const int captures = showCapturesAndJoints(driving);
    // Comes after the captures, so captured pawns take no slot. A joint is not spread out; its two
    // pawns are placed on one point below.
    if (square.count() > 1 && !pawnInJoint) layoutSquare(square);
    if (pawnInJoint) {
        // Both pawns of a joint stand on the square's own point, the marker shows them.
        for (auto* p : {this, pawnInJoint}) p->object().setWorldPosition(square.object().worldPosition());
    }
    if (!showHomeArrivals()) return;  // the seat's race is over
    continueTurn(outcome_.extraRoll, captures, driving);
}

void LudoPawnController::arriveAsJoint(LudoPawnController& partner, bool thisIsMain) {
    // One arrival for both pawns: each capture once, one continuation of the turn.
    auto& square = *currentSquare();
    resetScale();
    partner.resetScale();
    square.AddPawn(&partner);
    square.AddPawn(this);
    const bool driving = drivesThisMove();
    // Linked again before the outcome is shown, so that a JointDissolved in it can undo the link
    // on a protected square.
    linkJoint(partner, thisIsMain);
    const int captures = showCapturesAndJoints(driving);
    // Still a joint and alone on the square: both stand on its centre. If the joint was dissolved
    // or others are there, the pawns are spread side by side.
    if (pawnInJoint && square.count() == 2) {
        for (auto* p : {this, &partner}) p->object().setWorldPosition(square.object().worldPosition());
    } else {
        layoutSquare(square);
    }
    if (!showHomeArrivals()) return;
    continueTurn(outcome_.extraRoll, captures, driving);
}

// Plays the outcome's entries in their order. Home arrivals are left to showHomeArrivals, which
// runs after the square has been laid out.
int LudoPawnController::showCapturesAndJoints(bool driving) {
    int captured = 0;
    for (const auto& e : outcome_) {
        switch (e.kind) {
            case rules::Outcome::Kind::Captured:
                if (auto* victim = seatPawn(e.seat, e.pawn)) {
                    capture(*victim, driving);
                    ++captured;
                }
                break;
            case rules::Outcome::Kind::JointFormed:
                if (auto* other = seatPawn(e.seat, e.other)) {
                    linkJoint(*other, true);
                    device().service<MatchObserver>().jointFormed(playerIndex, index, other->index);
                }
                break;
            case rules::Outcome::Kind::JointDissolved:
                // A captured pawn's joint ends with its capture; the mover's own on a protected square.
                if (e.seat == playerIndex) dissolveJoint();
                break;
            case rules::Outcome::Kind::ReachedHome: break;
        }
    }
    return captured;
}

void LudoPawnController::capture(LudoPawnController& victim, bool driving) {
    if (PlayerObject* mine = seat()) {
        mine->canEnterHome = true;
        if (mine->homeLockObjects) mine->homeLockObjects->setActive(false);
    }
    if (killedPawnSound) killedPawnSound->play();
    device().service<MatchObserver>().captured(victim.playerIndex, victim.index);
    // The order matters: the victim's partner is released first so it is not sent home along with
    // it, and the victim leaves the square's list while its position still points there.
    // captureStarted comes before the return that ends in capturedPawnHome.
    victim.dissolveJoint();
    if (auto* square = victim.currentSquare()) square->RemovePawn(&victim);
    if (ludoController) ludoController->captureStarted(driving, playerIndex);
    victim.SendBackToYard();
}

// False tells the caller to stop, because the seat's race has ended and its turn must not be
// continued.
bool LudoPawnController::showHomeArrivals() {
    int arrived = 0;
    for (const auto& e : outcome_)
        if (e.kind == rules::Outcome::Kind::ReachedHome)
            if (auto* p = seatPawn(e.seat, e.pawn)) {
                p->showHomeArrival();
                ++arrived;
            }
    if (arrived == 0) return true;
    // A phone that only shows the move leaves finishedPawns alone and just checks whether the room
    // saw the seat finish.
    if (!myTurn && !ownerIsComputer()) return !finishedElsewhere();
    PlayerObject* owner = seat();
    if (!owner) return true;
    // A joint reaching home adds 2 at once, which is why the arrivals are counted first and added
    // together.
    owner->finishedPawns += arrived;
    if (!outcome_.seatFinished) return true;
    auto* gui = ludoController ? ludoController->gUIController : nullptr;
    if (gui && gui->GetCurrentPlayerIndex() == playerIndex) {
        gui->FinishedGame();
    } else {
        Log::warn(cat("seat ", playerIndex, " finished out of its turn; its finish is left to its own phone"));
    }
    return false;
}

// A race the room saw end with a move this phone only shows (another phone's, a computer
// seat's, a turn the room played): every phone places it at this move, in the room's order.
bool LudoPawnController::finishedElsewhere() {
    if (!outcome_.seatFinished || !ludoController || !ludoController->roomDecides()) return false;
    if (auto* gui = ludoController->gUIController) gui->seatFinishedOnTheBoard(playerIndex);
    return true;
}

void LudoPawnController::showHomeArrival() {
    device().service<MatchObserver>().reachedHome(playerIndex, index);
    if (inHomeAnimationObj) startSequence(ShowHomeEffect());
    if (inHomeSound) inHomeSound->play();
}

Task LudoPawnController::ShowHomeEffect() {
    inHomeAnimationObj->setActive(true);
    if (auto* burst = inHomeAnimationObj->get<platform::Animator>()) burst->play("HomeBurst");
    co_await platform::seconds(kHomeEffectSeconds);
    inHomeAnimationObj->setActive(false);
}

// Three ways on for the driving phone: no extra roll schedules the end of the turn, an extra roll
// with captures waits for the captured pawns, and one without captures enables the dice at once. A
// phone that is only showing the move just restarts its timer.
void LudoPawnController::continueTurn(bool rollEarned, int captures, bool driving) {
    if (!ludoController) return;
    MatchController* gui = ludoController->gUIController;
    if (!driving) {
        if (gui) gui->restartTimer();
        return;
    }
    if (!rollEarned) {
        if (ownerIsComputer()) ludoController->Unhighlight();
        ludoController->scheduleFinishTurn(0.3);
    } else if (captures > 0) {
        // The extra roll comes when the captured pawns are back in their yards.
    } else {
        if (auto* seatDice = seat() ? seat()->diceController() : nullptr) seatDice->EnableShot();
        if (gui) gui->restartTimer();
    }
}

// ---- joints ----

void LudoPawnController::linkJoint(LudoPawnController& other, bool thisIsMain) {
    pawnInJoint = &other;
    other.pawnInJoint = this;
    mainInJoint = thisIsMain;
    other.mainInJoint = !thisIsMain;
    showJointMarker(true);
    other.showJointMarker(true);
}

// Can be called on a pawn without a joint: it then only clears its own fields and marker, and the
// observer is told nothing.
void LudoPawnController::dissolveJoint() {
    if (LudoPawnController* other = pawnInJoint) {
        device().service<MatchObserver>().jointDissolved(playerIndex, index, other->index);
        other->pawnInJoint = nullptr;
        other->mainInJoint = false;
        other->showJointMarker(false);
    }
    pawnInJoint = nullptr;
    mainInJoint = false;
    showJointMarker(false);
}

void LudoPawnController::showJointMarker(bool shown) {
    if (pawnTopMultiple) pawnTopMultiple->setActive(shown);
}

// ---- return to the yard ----

void LudoPawnController::SendBackToYard() { startSequence(ReturnWalk()); }

Task LudoPawnController::ReturnWalk() {
    MotionGuard moving(*this);
    // Stays set until GoToInitPosition clears it, which is how that method knows a capture has yet
    // to be reported as completed.
    returning_ = true;
    const int stepsBack = currentPosition;
    for (int k = 0; k < stepsBack; ++k) {
        currentPosition -= 1;
        // The line that places the pawn reads path[currentPosition - 1], so the walk has to stop
        // at 0. A pawn taken at 3 shows two steps, at indices 2 and 1, and then heads for the
        // yard.
        if (currentPosition == 0) break;
        object().setAsLastSibling();
        object().setWorldPosition(path[currentPosition - 1]->object().worldPosition());
        object().setLocalScale(initScale * kReturnScale);
        co_await platform::seconds(kReturnStepSeconds);
    }
    // A pawn taken on its entry square walks no steps but still goes home.
    ArriveInYard();
}

void LudoPawnController::ArriveInYard() { GoToInitPosition(false); }

void LudoPawnController::GoToInitPosition(bool /*callEnd*/) {
    if (returning_) {
        // Sent home before its return walk ended (its seat left): the capture still counts.
        returning_ = false;
        if (ludoController) ludoController->capturedPawnHome();
    }
    // Ends a walk, return or swell still under way, which would otherwise go on moving the pawn
    // against the glide started below.
    stopAllSequences();
    if (ludoController) ludoController->pawnSentToYard(playerIndex, index);
    // Has to happen before currentPosition becomes -1, since after that currentSquare() is null
    // and the pawn would stay listed.
    if (auto* square = currentSquare()) square->RemovePawn(this);
    object().setAsLastSibling();
    currentPosition = -1;
    isOnBoard = false;
    // Remembered before dissolveJoint clears it. With the link already gone, the partner's own
    // call finds no joint, so the two do not send each other home endlessly.
    LudoPawnController* partner = pawnInJoint;
    dissolveJoint();
    if (partner && partner->isOnBoard) partner->GoToInitPosition(false);
    startSequence(GlideToYard());
}

Task LudoPawnController::GlideToYard() {
    MotionGuard moving(*this);
    GlideGroup group;
    group.pawn[0] = this;
    group.target[0] = initPosition;
    group.count = 1;
    co_await Glide(group, false);
    // The position is already -1, so this only restores the scale.
    MoveFinished();
}

// ---- layout ----

void LudoPawnController::layoutSquare(LudoPathObjectController& square) {
    // Pawns listed on a square stand there (or are just arriving): all of them take part.
    const int n = std::min(square.count(), kMostPawnsOnASquare);
    if (n < 2) return;
    const auto* board = square.pawns.front()->ludoController;
    const int me = board ? board->localSeat() : 0;
    // Laid out at every arrival on a shared square: the order is gathered without allocating.
    std::array<LudoPawnController*, kMostPawnsOnASquare> order{};
    int gathered = 0;
    // Pawns of other seats come first, the latest arrival leading, then the local seat's in order
    // of arrival. Each is made last sibling in turn below, so the local player's own pawns end up
    // in front.
    for (auto it = square.pawns.rbegin(); it != square.pawns.rend() && gathered < n; ++it)
        if ((*it)->playerIndex != me) order[gathered++] = *it;
    for (auto it = square.pawns.begin(); it != square.pawns.end() && gathered < n; ++it)
        if ((*it)->playerIndex == me) order[gathered++] = *it;
    // Two pawns get slots of 10 units and a scale of 0.65, standing 5 left and 5 right of the
    // centre. Four get slots of 5 and a scale of 0.55, at -7.5, -2.5, 2.5 and 7.5.
    const float w = kGroupSpread / static_cast<float>(n);
    const float k = 0.75f - 0.05f * static_cast<float>(n);
    const Vec2 centre = square.object().worldPosition();
    for (int i = 0; i < gathered; ++i) {
        LudoPawnController* p = order[i];
        p->object().setWorldPosition(
            {centre.x + w * static_cast<float>(i) + w / 2 - w * static_cast<float>(n) / 2.f, centre.y});
        p->object().setLocalScale({p->initScale.x * k, p->initScale.y * k, p->initScale.z});
        p->object().setAsLastSibling();
    }
}

void LudoPawnController::RepositionPawns(int otherCount, int position) {
    // otherCount only decides whether to do anything; the layout itself counts the pawns listed on
    // the square.
    if (position < 0 || position > lastIndex() || otherCount < 2) return;
    layoutSquare(*path[position]);
}

void LudoPawnController::CheckIfPawnInJoint() {
    // Applies to any shared square, whether or not this pawn is in a joint.
    if (auto* square = currentSquare(); square && square->count() > 1) layoutSquare(*square);
}

void LudoPawnController::UpdatePosition(Vec2 pos) { object().setWorldPosition(pos); }

void LudoPawnController::resetScale() { object().setLocalScale(initScale); }

// ---- the computer's move score ----

int LudoPawnController::GetMoveScore(int steps) const {
    return ludoController ? rules::moveScore(ludoController->rulesBoard(), {playerIndex, index, steps}) : 0;
}

}  // namespace match

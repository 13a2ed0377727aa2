/*
 * Carries one match from its first turn to its end: the referee judges each step, the observer is
 * told the verdict, and steps that need no person follow at once. Where this phone decides, a
 * player's roll or move goes straight to the referee; in a room it is only sent as a request, and
 * the state changes when the room's message arrives. Both ways meet in applyRoll, applyMove and
 * applyPass. Nothing is played before begin, and room messages that come earlier wait in a queue
 * until then.
 */
#include "matchflow/MatchSession.hpp"

#include <algorithm>
#include <stdexcept>

#include "match/rules/MatchEvents.hpp"
#include "platform/Log.hpp"

namespace matchflow {

namespace rules = match::rules;
using platform::cat;
using platform::Log;

namespace {
// A whole match on one phone with no person left to play is a few thousand steps; far more
// means the session and the rules disagree, and it stops rather than hang.
constexpr int kMaxStepsAtOnce = 200000;

// Sorting a copy brings equal ids together for the search, while the returned list keeps its seat
// order: a, b, c, a sorts to a, a, b, c and throws. It runs in the constructor's initialiser list,
// so a bad table leaves no session behind.
std::vector<std::string> checkedIds(std::vector<std::string> ids) {
    auto sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    if ((ids.size() != 2 && ids.size() != 4) || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        throw std::invalid_argument("a match seats two or four players with distinct ids");
    return ids;
}
}  // namespace

rules::MatchSetup MatchSession::rulesSetup(const match::MatchConfig& config, int seats) {
    rules::MatchSetup setup;
    // The cast goes by number, so both mode enums must keep the same values. The clamp below keeps
    // the first seat on the board: with two seats, 3 becomes 1 and -1 becomes 0.
    setup.mode = static_cast<rules::Mode>(config.mode);
    setup.seats = seats;
    setup.firstSeat = std::clamp(config.firstPlayerInGame, 0, seats - 1);
    return setup;
}

// Later members are built from earlier ones, and C++ follows the order of declaration: config_
// must be declared before seating_, and seating_ before referee_, dice_ and missed_.
MatchSession::MatchSession(Setup setup, match::MatchObserver& observer)
    : config_(std::move(setup.config)),
      seating_(checkedIds(std::move(setup.ids)), setup.localId, config_.chosenColour),
      authority_(setup.authority),
      referee_(rulesSetup(config_, seating_.seats())),
      observer_(observer),
      sendToRoom_(std::move(setup.sendToRoom)),
      random_(setup.diceSeed),
      dice_(static_cast<std::size_t>(seating_.seats())),
      missed_(static_cast<std::size_t>(seating_.seats()), 0) {
    for (auto& dice : dice_) dice = rules::freshPersonDice(random_);
    computerScript_ = config_.botDiceValues.empty() ? rules::drawComputerScript(random_, false) : config_.botDiceValues;
}

MatchSession::SeatKind MatchSession::kindOf(int seat) const {
    // Asked first, so a computer seat is never taken for a person's. On one phone all the other
    // seats are then Local; in a room only this phone's own seat is.
    if (rules::isComputerSeatId(seating_.id(seat))) return SeatKind::Computer;
    return phoneDecides() || seat == seating_.localSeat() ? SeatKind::Local : SeatKind::Remote;
}

// A total for the match, not a run in a row: a roll or move in between does not reset it.
int MatchSession::missedTurns(int seat) const { return isSeat(seat) ? missed_[static_cast<std::size_t>(seat)] : 0; }

void MatchSession::begin() {
    if (begun_) return;
    // Set before the observer is told, so that a roll made from inside its callbacks is not
    // refused as too early.
    begun_ = true;
    observer_.seated();
    startTurn();
    carryOn();
    while (!early_.empty()) {
        const auto message = std::move(early_.front());
        early_.pop_front();
        applyRoomMessage(message);
    }
}

// ---- this phone's inputs ----

void MatchSession::roll(int seat) {
    if (const auto refusal = checkOwnSeat(seat); refusal != Refusal::None) return refuse(seat, refusal, "a roll");
    // The real value is not drawn yet, so 1 stands in to ask whether a roll is due. Drawing only
    // afterwards means a refused tap leaves the seat's dice as they were.
    if (const auto refusal = referee_.checkRoll(seat, 1); refusal != Refusal::None)
        return refuse(seat, refusal, "a roll");
    if (!phoneDecides()) {
        if (awaitingRoom()) return refuse(seat, Refusal::NotWaitingForARoll, "a roll");
        // The value goes out as 0 because the room rolls; the real one comes back through
        // applyRoomMessage.
        return ask(rules::DiceRolled, rules::encode(rules::RollMessage{0, seat}));
    }
    if (applyRoll(seat, drawRoll(seat))) carryOn();
}

void MatchSession::choosePawn(int seat, int pawn) {
    if (const auto refusal = checkOwnSeat(seat); refusal != Refusal::None) return refuse(seat, refusal, "a move");
    if (!phoneDecides()) {
        if (const auto refusal = referee_.checkMove(seat, pawn); refusal != Refusal::None)
            return refuse(seat, refusal, "a move");
        if (awaitingRoom()) return refuse(seat, Refusal::NotWaitingForAMove, "a move");
        return ask(rules::PawnMoved, rules::encode(rules::MoveMessage{pawn, seat, referee_.lastRoll()}));
    }
    if (applyMove(seat, pawn, 0)) carryOn();
}

void MatchSession::timeOut(int seat) {
    if (!begun_ || ended_) return refuse(seat, ended_ ? Refusal::MatchOver : Refusal::MatchNotBegun, "a time-out");
    if (!isSeat(seat)) return refuse(seat, Refusal::NoSuchSeat, "a time-out");
    // A clock that ran out after its turn ended is stale.
    if (seat != currentSeat()) return refuse(seat, Refusal::NotThatSeatsTurn, "a time-out");
    ++missed_[static_cast<std::size_t>(seat)];
    // In a room only the count changes here; the turn itself moves on with the room's messages.
    if (!phoneDecides()) return;
    playTimedOutTurn(seat);
    carryOn();
}

void MatchSession::leave(int seat) {
    if (!isSeat(seat)) return refuse(seat, Refusal::NoSuchSeat, "a leave");
    if (ended_ || referee_.result().turns().left(seat)) return;
    // Read before the referee removes the seat, which can change whose turn it is. Only a leaver
    // who held the turn causes a new one to start; otherwise the current seat would be announced
    // twice.
    const bool wasCurrent = seat == currentSeat();
    if (seat == seating_.localSeat()) requested_ = 0;
    referee_.leave(seat);
    observer_.seatLeft(seat);
    endIfOver();
    if (ended_ || !begun_) return;
    if (wasCurrent) startTurn();
    carryOn();
}

MatchSession::Refusal MatchSession::checkOwnSeat(int seat) const {
    if (!begun_) return Refusal::MatchNotBegun;
    if (ended_) return Refusal::MatchOver;
    if (!isSeat(seat)) return Refusal::NoSuchSeat;
    if (kindOf(seat) != SeatKind::Local) return Refusal::NotTheSendersSeat;
    return Refusal::None;
}

// Changes no match state. The text may be a temporary of the caller, so its pointer must not be
// kept after the call.
void MatchSession::refuse(int seat, Refusal refusal, const char* what) {
    Log::warn(cat("match: ", what, " for seat ", seat, " refused: ", rules::describe(refusal)));
    observer_.refused(seat, refusal);
}

int MatchSession::drawRoll(int seat) {
    // The computer seats share one counter: if two of them roll in succession, the first takes
    // entry 0 and the second entry 1.
    if (kindOf(seat) == SeatKind::Computer) return rules::scriptedRoll(computerScript_, computerRolls_++);
    return rules::rollPersonDice(dice_[static_cast<std::size_t>(seat)], random_);
}

// ---- the referee's verdicts, told ----

bool MatchSession::applyRoll(int seat, int value) {
    const auto verdict = referee_.roll(seat, value);
    if (verdict.refusal != Refusal::None) {
        refuse(seat, verdict.refusal, "a roll");
        return false;
    }
    movable_ = verdict.outcome.movable;
    observer_.rollShown(seat, value);
    endIfOver();
    return true;
}

bool MatchSession::applyMove(int seat, int pawn, int roll) {
    const auto verdict = referee_.move(seat, pawn, roll);
    if (verdict.refusal != Refusal::None) {
        refuse(seat, verdict.refusal, "a move");
        return false;
    }
    // The choices belonged to the roll just used and must not serve the next one.
    movable_ = {};
    observer_.moveApplied(verdict.outcome);
    if (verdict.outcome.seatFinished) observer_.seatFinished(seat, verdict.outcome.place);
    endIfOver();
    return true;
}

bool MatchSession::applyPass(int seat) {
    if (const auto refusal = referee_.passTurn(seat); refusal != Refusal::None) {
        refuse(seat, refusal, "a hand-over");
        return false;
    }
    endIfOver();
    if (!ended_) startTurn();
    return true;
}

void MatchSession::startTurn() {
    movable_ = {};
    observer_.turnStarted(currentSeat());
}

void MatchSession::endIfOver() {
    if (ended_ || referee_.phase() != rules::MatchReferee::Phase::Over) return;
    // Set before the observer hears of it, so the end is told once and input from that callback is
    // refused as MatchOver.
    ended_ = true;
    requested_ = 0;
    observer_.matchEnded(result().standing());
}

// Whatever needs no person next happens at once: a forced pawn moves, a finished turn is handed
// on, the computer seats play. Online this phone only asks for its own seat's steps.
void MatchSession::carryOn() {
    // An observer callback may roll or move while the loop runs. The inner call returns here, and
    // the outer loop picks up the new state on its next step.
    if (carrying_) return;
    carrying_ = true;
    for (int steps = 0; !ended_; ++steps) {
        if (steps == kMaxStepsAtOnce) {
            Log::error("match: the session stopped carrying the match on: it does not end");
            break;
        }
        const int seat = currentSeat();
        const SeatKind kind = kindOf(seat);
        const auto phase = referee_.phase();
        using Phase = rules::MatchReferee::Phase;
        // On one phone a person's finished turn is handed on here too. A computer seat's plain
        // turn takes three steps: roll, move, pass.
        if (phase == Phase::TurnOver) {
            if (phoneDecides()) {
                applyPass(seat);
                continue;
            }
            if (kind == SeatKind::Local && !awaitingRoom()) ask(rules::TurnPassed, std::int32_t{seat});
            break;
        }
        if (!phoneDecides()) {
            const int forced = phase == Phase::AwaitingMove && kind == SeatKind::Local
                                   ? rules::forcedPawn(board(), seat, movable_)
                                   : -1;
            if (forced >= 0 && !awaitingRoom())
                ask(rules::PawnMoved, rules::encode(rules::MoveMessage{forced, seat, referee_.lastRoll()}));
            break;
        }
        if (kind == SeatKind::Computer) {
            playForComputer(seat);
            continue;
        }
        if (phase != Phase::AwaitingMove) break;
        const int forced = rules::forcedPawn(board(), seat, movable_);
        // A refused move must end the loop, or the same pawn would be tried again up to the step
        // limit.
        if (forced < 0 || !applyMove(seat, forced, 0)) break;
    }
    carrying_ = false;
}

// Takes one step per call, so carryOn reads the phase afresh between the roll and the move.
void MatchSession::playForComputer(int seat) {
    if (referee_.phase() == rules::MatchReferee::Phase::AwaitingRoll) {
        applyRoll(seat, drawRoll(seat));
        return;
    }
    applyMove(seat, rules::levelPawn(config_.computerLevel, board(), seat, referee_.lastRoll(), movable_, random_), 0);
}

// The seat rolls if it had not, then a forced or, with three pawns out or a six, a random
// movable pawn moves; otherwise its turn passes.
void MatchSession::playTimedOutTurn(int seat) {
    using Phase = rules::MatchReferee::Phase;
    if (referee_.phase() == Phase::AwaitingRoll && !applyRoll(seat, drawRoll(seat))) return;
    // When the roll leaves no move to wait for, the carryOn in timeOut takes it from here.
    if (referee_.phase() != Phase::AwaitingMove) return;
    const int pawn = rules::automaticPawn(board(), seat, referee_.lastRoll(), movable_, random_);
    if (pawn >= 0) {
        applyMove(seat, pawn, 0);
    } else {
        applyPass(seat);
    }
}

// ---- the room ----

void MatchSession::roomMessage(RoomMessage message) {
    if (phoneDecides()) return refuse(-1, Refusal::NotTheSendersSeat, "a room message on one phone");
    if (!begun_) {
        early_.push_back(std::move(message));
        return;
    }
    applyRoomMessage(message);
}

void MatchSession::roomRefused(int code, Refusal refusal) {
    // A refusal counts only for the request still open; clearing it lets the player ask again.
    if (code != requested_) return;
    requested_ = 0;
    observer_.refused(seating_.localSeat(), refusal);
}

bool MatchSession::senderHoldsSeat(const RoomMessage& message, int seat) const {
    // An empty sender is the room itself, which may speak for any seat.
    return message.sender.empty() || (isSeat(seat) && message.sender == seating_.id(seat));
}

void MatchSession::applyRoomMessage(const RoomMessage& message) {
    if (ended_) return;
    const auto* text = std::get_if<std::string>(&message.content);
    const auto* number = std::get_if<std::int32_t>(&message.content);
    int seat = -1;
    // This pass only finds the seat. Content that does not decode leaves it at -1 and is refused
    // below, so the later decodes can be read without another check.
    switch (message.code) {
        case rules::DiceRolled:
            if (const auto roll = text ? rules::decodeRoll(*text) : std::nullopt) seat = roll->seat;
            break;
        case rules::PawnMoved:
            if (const auto move = text ? rules::decodeMove(*text) : std::nullopt) seat = move->seat;
            break;
        case rules::TurnPassed:
        case rules::SeatTimedOut:
            if (number) seat = *number;
            break;
        default: return;  // chat, dice checks: not the match's state
    }
    if (!isSeat(seat)) return refuse(seat, Refusal::MalformedMessage, cat("room message ", message.code).c_str());
    const bool roomOnly = message.code == rules::SeatTimedOut;
    if (roomOnly ? !message.sender.empty() : !senderHoldsSeat(message, seat))
        return refuse(seat, Refusal::NotTheSendersSeat, cat("room message ", message.code).c_str());
    // Whatever the room relays of this phone's seat answers what it asked.
    if (seat == seating_.localSeat() && message.code == requested_) requested_ = 0;
    bool taken = false;
    if (message.code == rules::DiceRolled) {
        taken = applyRoll(seat, rules::decodeRoll(*text)->value);
    } else if (message.code == rules::PawnMoved) {
        const auto move = rules::decodeMove(*text);
        taken = applyMove(seat, move->pawn, move->roll);
    } else if (message.code == rules::TurnPassed) {
        taken = applyPass(seat);
    } else {
        // leave carries the match on by itself.
        return leave(seat);
    }
    if (taken) carryOn();
}

void MatchSession::ask(int code, const platform::EventContent& content) {
    // Noted before sending, so an answer that arrives during the call still finds its request; set
    // afterwards, it would stay open.
    requested_ = code;
    if (sendToRoom_) sendToRoom_(code, content);
}

}  // namespace matchflow

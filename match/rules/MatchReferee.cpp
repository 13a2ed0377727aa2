/*
 * Keeps one board together with the phase its current seat is in, and moves that phase on as rolls
 * and moves arrive. roll() and move() first ask checkRoll() or checkMove() and touch the board
 * only when the answer is None; the takeOwn methods go straight to the rule functions. A turn runs
 * from AwaitingRoll to AwaitingMove, then back for an extra roll or on to TurnOver, where it rests
 * until another turn is begun. Over is final: no method here leaves it.
 */
#include "match/rules/MatchReferee.hpp"

namespace match::rules {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// Refusal added without a text; a value outside the enum gets the fallback.
const char* describe(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return "accepted";
        case Refusal::MatchOver: return "the match is over";
        case Refusal::NoSuchSeat: return "no such seat in the match";
        case Refusal::NotThatSeatsTurn: return "it is not that seat's turn";
        case Refusal::NotWaitingForARoll: return "the seat may not roll now";
        case Refusal::RollOutOfRange: return "a roll must be 1 to 6";
        case Refusal::NotWaitingForAMove: return "the seat has no roll to move by";
        case Refusal::NoSuchPawn: return "no such pawn";
        case Refusal::PawnCannotMove: return "that pawn cannot move by the roll";
        case Refusal::NotTheLastRoll: return "the move's roll is not the seat's last roll";
        case Refusal::NotTheSendersSeat: return "a phone plays only its own seat";
        case Refusal::MalformedMessage: return "the content is not the message's fields";
        case Refusal::TurnPlayedByTheRoom: return "the seat's clock ran out: the room plays this turn";
        case Refusal::MatchNotBegun: return "the match has not begun";
        case Refusal::DiceAlreadyDrawn: return "the seeds of the dice are taken already";
        case Refusal::NotTheMaster:
            return "only the room's master client starts the match or fills it with computer seats";
        case Refusal::ComputerSeatsOff: return "computer players may not fill rooms now";
        case Refusal::WaitNotOver: return "the room has not waited long enough for people";
        case Refusal::AlreadyStarted: return "the room's match has started";
        case Refusal::CannotStart: return "the room cannot start this match";
    }
    return "refused";
}

MatchReferee::MatchReferee(const MatchSetup& setup) : MatchReferee(Board::create(setup)) {}

// beginTurn() keeps the seat but zeroes the six count the copied board may carry, so the seat
// starts on a fresh run of sixes.
MatchReferee::MatchReferee(const Board& board) : board_(board) { beginTurn(board_, board_.currentSeat); }

void MatchReferee::startTurn(int seat) {
    if (!board_.isSeat(seat) || phase_ == Phase::Over) return;
    beginTurn(board_, seat);
    extraRollDue_ = false;
    phase_ = Phase::AwaitingRoll;
}

RollOutcome MatchReferee::takeOwnRoll(int seat, int value) {
    // Skipped for the seat already current: beginTurn() would zero its six count, and a third six
    // in a row would go unnoticed.
    if (board_.isSeat(seat) && seat != board_.currentSeat) beginTurn(board_, seat);
    roll_ = value;
    extraRollDue_ = false;
    const RollOutcome outcome = resolveRoll(board_, value);
    if (phase_ != Phase::Over) phase_ = outcome.movable.empty() ? Phase::TurnOver : Phase::AwaitingMove;
    return outcome;
}

Outcome MatchReferee::takeOwnMove(int seat, int pawn, int roll) {
    // Moves by the roll handed in, not by roll_.
    const Outcome outcome = apply(board_, {seat, pawn, roll});
    extraRollDue_ = outcome.extraRoll;
    if (phase_ != Phase::Over) phase_ = outcome.extraRoll ? Phase::AwaitingRoll : Phase::TurnOver;
    return outcome;
}

void MatchReferee::resetSixes() { board_.sixes = 0; }

void MatchReferee::sendPawnToYard(int seat, int pawn) { sendToYard(board_, seat, pawn); }

void MatchReferee::replaceBoard(const Board& board) {
    // Both are read before the assignment overwrites them. phase_, roll_ and extraRollDue_ are not
    // touched either, so a roll waiting for its move still waits.
    const int seat = board_.currentSeat, sixes = board_.sixes;
    board_ = board;
    board_.currentSeat = seat;
    board_.sixes = sixes;
}

Refusal MatchReferee::checkRoll(int seat, int value) const {
    if (phase_ == Phase::Over) return Refusal::MatchOver;
    if (!board_.isSeat(seat)) return Refusal::NoSuchSeat;
    if (seat != board_.currentSeat) return Refusal::NotThatSeatsTurn;
    if (phase_ != Phase::AwaitingRoll) return Refusal::NotWaitingForARoll;
    if (value < 1 || value > 6) return Refusal::RollOutOfRange;
    return Refusal::None;
}

Refusal MatchReferee::checkMove(int seat, int pawn, int roll) const {
    if (phase_ == Phase::Over) return Refusal::MatchOver;
    if (!board_.isSeat(seat)) return Refusal::NoSuchSeat;
    if (seat != board_.currentSeat) return Refusal::NotThatSeatsTurn;
    if (phase_ != Phase::AwaitingMove) return Refusal::NotWaitingForAMove;
    // A claimed roll is only compared, never used to move: with roll_ at 5, a claim of 5 or 0
    // passes and 4 is refused.
    if (roll != 0 && roll != roll_) return Refusal::NotTheLastRoll;
    if (!board_.isPawn(seat, pawn)) return Refusal::NoSuchPawn;
    if (!mayMove(board_, seat, pawn, roll_)) return Refusal::PawnCannotMove;
    return Refusal::None;
}

MatchReferee::RollVerdict MatchReferee::roll(int seat, int value) {
    RollVerdict verdict;
    verdict.refusal = checkRoll(seat, value);
    if (verdict.refusal != Refusal::None) return verdict;
    roll_ = value;
    extraRollDue_ = false;
    verdict.outcome = resolveRoll(board_, value);
    // A third six also gives an empty list but no deadlock, so it ends the turn and not the match.
    if (verdict.outcome.deadlocked) {
        draw_ = true;
        phase_ = Phase::Over;
    } else {
        phase_ = verdict.outcome.movable.empty() ? Phase::TurnOver : Phase::AwaitingMove;
    }
    return verdict;
}

MatchReferee::MoveVerdict MatchReferee::move(int seat, int pawn, int roll) {
    MoveVerdict verdict;
    verdict.refusal = checkMove(seat, pawn, roll);
    if (verdict.refusal != Refusal::None) return verdict;
    // Uses roll_ because the claim may be 0, which would walk the pawn no squares.
    verdict.outcome = apply(board_, {seat, pawn, roll_});
    extraRollDue_ = verdict.outcome.extraRoll;
    phase_ = verdict.outcome.extraRoll ? Phase::AwaitingRoll : Phase::TurnOver;
    // Comes after the phase is set, so that Over replaces TurnOver when this move decided the
    // match.
    endIfDecided();
    return verdict;
}

Refusal MatchReferee::passTurn(int seat) {
    if (phase_ == Phase::Over) return Refusal::MatchOver;
    if (!board_.isSeat(seat)) return Refusal::NoSuchSeat;
    if (seat != board_.currentSeat) return Refusal::NotThatSeatsTurn;
    const int next = board_.turns.next(seat);
    if (next < 0) {
        phase_ = Phase::Over;
        return Refusal::None;
    }
    beginTurn(board_, next);
    extraRollDue_ = false;
    phase_ = Phase::AwaitingRoll;
    return Refusal::None;
}

void MatchReferee::leave(int seat) {
    if (!board_.isSeat(seat) || phase_ == Phase::Over) return;
    if (board_.turns.leave(seat))
        for (int p = 0; p < Board::kPawns; ++p) sendToYard(board_, seat, p);
    // Must come before the next seat is sought: with one seat left playing, the match ends here
    // and no new turn begins.
    endIfDecided();
    if (phase_ != Phase::Over && seat == board_.currentSeat) {
        beginTurn(board_, board_.turns.next(seat));
        extraRollDue_ = false;
        phase_ = Phase::AwaitingRoll;
    }
}

void MatchReferee::endIfDecided() {
    // With four seats, the third to finish leaves one playing, and the match closes. draw_ stays
    // false, so result() gives placings.
    if (board_.turns.playing() > 1) return;
    board_.turns.closeOut();
    phase_ = Phase::Over;
}

}  // namespace match::rules

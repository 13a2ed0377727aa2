#pragma once
// One match checked step by step, for anyone who must not take a player's word for it (a
// phone receiving another phone's roll or move, the room service relaying them): a roll is
// taken only from the seat whose turn it is while it may roll, a move only for a pawn that
// seat's last roll can move, and a refusal says why and changes nothing.
#include "match/rules/MatchEnd.hpp"
#include "match/rules/Rules.hpp"

namespace match::rules {

enum class Refusal : std::uint8_t {
    None,
    MatchOver,
    NoSuchSeat,
    NotThatSeatsTurn,
    NotWaitingForARoll,
    RollOutOfRange,
    NotWaitingForAMove,
    NoSuchPawn,
    PawnCannotMove,
    NotTheLastRoll,
    // What the room refuses beside the rules: the number is what a phone is told.
    NotTheSendersSeat,
    MalformedMessage,
    TurnPlayedByTheRoom,
    MatchNotBegun,
    DiceAlreadyDrawn,
    // The room's refusals of a start (171, 174) or a fill with computer seats (173).
    NotTheMaster,
    ComputerSeatsOff,
    WaitNotOver,
    AlreadyStarted,
    CannotStart,
};

// A short English reason for a log line.
const char* describe(Refusal refusal);

class MatchReferee {
public:
    enum class Phase : std::uint8_t { AwaitingRoll, AwaitingMove, TurnOver, Over };

    struct RollVerdict {
        Refusal refusal = Refusal::None;
        RollOutcome outcome;
    };
    struct MoveVerdict {
        Refusal refusal = Refusal::None;
        Outcome outcome;
    };

    explicit MatchReferee(const MatchSetup& setup);
    // A match under way, its current seat about to roll.
    explicit MatchReferee(const Board& board);

    const Board& board() const { return board_; }
    Phase phase() const { return phase_; }
    int currentSeat() const { return board_.currentSeat; }
    int lastRoll() const { return roll_; }
    // The current seat's last move earned it another roll, which it has not rolled yet.
    bool extraRollDue() const { return extraRollDue_; }

    // Whether the roll or move would be taken now, without taking it.
    Refusal checkRoll(int seat, int value) const;
    // `roll` is the roll the move claims; 0 takes the seat's last roll.
    Refusal checkMove(int seat, int pawn, int roll = 0) const;

    RollVerdict roll(int seat, int value);
    MoveVerdict move(int seat, int pawn, int roll = 0);
    // The seat's own hand-over: its turn ends and the next seat still playing begins.
    // Refused for a seat whose turn it is not.
    Refusal passTurn(int seat);
    // The seat goes; when it was the current seat, the next one begins.
    void leave(int seat);
    // What a phone itself drives (its person's taps, its computer seats, a turn handed on by
    // its match controller) was checked by its own components: taken in any phase. A roll of
    // a seat that is not current begins that seat's turn first.
    void startTurn(int seat);
    RollOutcome takeOwnRoll(int seat, int value);
    Outcome takeOwnMove(int seat, int pawn, int roll);
    void resetSixes();
    void sendPawnToYard(int seat, int pawn);
    // A board read back from the pieces on a screen; the turn and its sixes stay.
    void replaceBoard(const Board& board);

    // The placings in finishing order (once over, the last seat still playing has taken the
    // last place), or a draw when the board is deadlocked; decided once the match is over.
    MatchEnd result() const { return MatchEnd(board_.turns, draw_); }

private:
    void endIfDecided();

    Board board_;
    Phase phase_ = Phase::AwaitingRoll;
    int roll_ = 0;
    bool draw_ = false;
    bool extraRollDue_ = false;
};

}  // namespace match::rules

#pragma once
// One running match as this phone knows it, apart from any scene: its configuration, the
// rules core's referee and board, who sits where, the turn and its clock, how it ends, and
// the room's messages not yet applied. Calls come down (a roll, a chosen pawn, a clock run
// out, a room message, a leaver) and what happened goes up, in order, to one MatchObserver;
// the board only plays those events and never decides.
//
// On one phone (against the computer, passed round) the session is the authority: it draws
// every die with the rules core's dice and plays the computer seats at once. Online the room
// is: this phone's own roll and move are requests sent to it, and the session applies what the
// room relays, in the room's order, only when the referee takes it.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "match/MatchConfig.hpp"
#include "match/MatchObserver.hpp"
#include "match/rules/ComputerLevel.hpp"
#include "match/rules/Dice.hpp"
#include "match/rules/MatchReferee.hpp"
#include "match/rules/Seating.hpp"
#include "platform/Random.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace matchflow {

class MatchSession {
public:
    enum class Authority : std::uint8_t { Phone, Room };
    // Local: a person at this phone. Computer: played by the authority. Remote: another phone.
    enum class SeatKind : std::uint8_t { Local, Computer, Remote };

    // A message the room relayed; `sender` is the player id it came from, empty for the room.
    struct RoomMessage {
        int code = 0;
        platform::EventContent content;
        std::string sender;
    };
    // What this phone asks the room (online only): a roll, a move, its hand-over.
    using SendToRoom = std::function<void(int code, const platform::EventContent& content)>;

    struct Setup {
        match::MatchConfig config;
        std::vector<std::string> ids;  // everyone at the table, in any order
        std::string localId;
        Authority authority = Authority::Phone;
        std::uint64_t diceSeed = 0;  // the phone's dice when it is the authority
        SendToRoom sendToRoom;
    };

    MatchSession(Setup setup, match::MatchObserver& observer);

    // The seats are placed and the first turn starts; room messages that came before are
    // applied now, in the order they came.
    void begin();

    // A person of this phone taps the dice or a pawn. Refused (and told) when it is not his
    // to do; online a request that the room answers by relaying it, or refusing it.
    void roll(int seat);
    void choosePawn(int seat, int pawn);
    // The seat's turn clock ran out. On one phone its turn is played for it; online the
    // room plays it, and only the miss is counted here.
    void timeOut(int seat);
    void roomMessage(RoomMessage message);
    // The room refused this phone's request with this code: it may be asked again.
    void roomRefused(int code, match::rules::Refusal refusal);
    // The seat's person left (or the room took him out).
    void leave(int seat);

    const match::MatchConfig& config() const { return config_; }
    const match::rules::Seating& seating() const { return seating_; }
    const match::rules::MatchReferee& referee() const { return referee_; }
    const match::rules::Board& board() const { return referee_.board(); }
    Authority authority() const { return authority_; }
    SeatKind kindOf(int seat) const;
    int currentSeat() const { return referee_.currentSeat(); }
    // The pawns the current seat's last roll may move (empty before a roll).
    const match::rules::PawnList& movable() const { return movable_; }
    bool begun() const { return begun_; }
    bool over() const { return ended_; }
    match::rules::MatchEnd result() const { return referee_.result(); }
    float turnSeconds() const { return config_.playerTime; }
    int missedTurns(int seat) const;
    // Online: a roll or move of this phone's seat is with the room.
    bool awaitingRoom() const { return requested_ != 0; }

private:
    using Refusal = match::rules::Refusal;

    static match::rules::MatchSetup rulesSetup(const match::MatchConfig& config, int seats);
    bool isSeat(int seat) const { return seat >= 0 && seat < seating_.seats(); }
    bool phoneDecides() const { return authority_ == Authority::Phone; }

    void refuse(int seat, Refusal refusal, const char* what);
    Refusal checkOwnSeat(int seat) const;
    int drawRoll(int seat);

    // The referee's verdicts told to the observer; answer whether they were taken.
    bool applyRoll(int seat, int value);
    bool applyMove(int seat, int pawn, int roll);
    bool applyPass(int seat);
    // What comes after a roll or move: a forced pawn, the hand-over, the computer's turns.
    void carryOn();
    void startTurn();
    void playForComputer(int seat);
    void playTimedOutTurn(int seat);
    void endIfOver();

    void applyRoomMessage(const RoomMessage& message);
    bool senderHoldsSeat(const RoomMessage& message, int seat) const;
    void ask(int code, const platform::EventContent& content);

    match::MatchConfig config_;
    match::rules::Seating seating_;
    Authority authority_;
    match::rules::MatchReferee referee_;
    match::MatchObserver& observer_;
    SendToRoom sendToRoom_;
    platform::Random random_;
    std::vector<match::rules::PersonDice> dice_;
    std::vector<int> missed_;
    std::vector<int> computerScript_;
    int computerRolls_ = 0;
    match::rules::PawnList movable_;
    std::deque<RoomMessage> early_;  // what the room sent before the match began here
    int requested_ = 0;              // the code of this phone's request the room has not answered
    bool begun_ = false;
    bool ended_ = false;
    bool carrying_ = false;  // guards the computer seats' turns, which carry on one another
};

}  // namespace matchflow

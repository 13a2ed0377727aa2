#pragma once
// One match of a room, played with the room as its one authority. The room rolls every die
// (provably fair: a secret seed committed to before the first roll and revealed at the end),
// keeps each turn's clock and plays a turn whose clock ran out, plays the computer seats, and
// checks every move and hand-over of the people with the rules core before it is relayed.
// Before its first roll a match waits for the phones' seeds and for the fees its payers owe;
// one that never gets them is called off. What the room does itself, it does on its own clock
// (`advance`), paced the way the phones show it.
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "match/rules/ComputerLevel.hpp"
#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchReferee.hpp"
#include "platform/fairdice/FairDraws.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace server {

// The operator's settings the rooms play by.
struct RoomPolicy {
    bool computerSeats = false;  // computer players may fill a room ("botswinning" On)
    // How well they play ("difficulty"), and apart from it whether their dice lean to 4-6
    // ("computer_dice_lean"), which an operator must choose on purpose.
    match::rules::ComputerLevel computerLevel = match::rules::ComputerLevel::Normal;
    bool computerDiceLean = false;
    double computerWaitSeconds = 1800;  // how long a room waits for people before computers may fill it
    double turnSeconds = 20;            // a person's clock
    double turnGraceSeconds = 5;        // beyond it, for the network and the phone's own time-out
    double startSeconds = 30;           // for the fees and seeds before a match that did not begin is called off
    int missesBeforeRemoval = 5;        // turns the room plays for a person before he is out of the race
    // How fast the room plays its own steps: 1 as the phones show them, 0 at once (a server whose
    // phones run in virtual time, far ahead of its real clock: the network tests and simulator).
    double stepPace = 1;
};

// What a match's fees are checked against: fixed when the match starts.
struct MatchTable {
    std::string modeKey;     // the room's "m"
    std::string tableId;     // the room's "t": the table plan a fee must be for; "" for a private room
    bool isPrivate = false;  // "privateRoom"
    std::string stake;       // a private room's "betAmount": the fee of every person in it
    int seats = 0;           // of the match, computer seats included
};

struct MatchStart {
    std::string room;
    std::string matchId;
    MatchTable table;
    std::vector<std::string> people;  // the persons' player ids; the other seats are the computer's
};

struct MatchResult {
    std::string room;
    std::string matchId;
    bool draw = false;           // the seats still unplaced when the board deadlocked get their fee back
    bool over = false;           // false: only the places decided so far (the winner is known)
    bool cancelled = false;      // the match never began: every fee paid for it comes back
    bool endedByServer = false;  // the server ended it (it is stopping): drawn for every seat still racing
    struct Seat {
        std::string playerId;
        int placing = 0;           // 1 for the winner; 0 unplaced (yet, in a draw, or a seat that left)
        bool feeReturned = false;  // still racing when the board froze, or the match was called off
    };
    std::vector<Seat> seats;  // in seat order
    // The dice, for anyone who checks them: the commitment shown at the start, the seed (only
    // once the match is over), the phones' seeds as the draws joined them, the computer lean.
    std::string commitment;
    std::string seed;
    std::string seeds;
    bool computerHard = false;
    std::vector<std::string> commandLog;
};

class RoomMatch {
public:
    // A message to relay to every phone of the room: from the player `sender`, or from the
    // room itself when `sender` is empty (its computer seats, a turn it plays, its notices).
    struct Relay {
        int code = 0;
        platform::EventContent content;
        std::string sender;
    };
    struct Verdict {
        match::rules::Refusal refusal = match::rules::Refusal::None;
        std::string reason;  // for the log and the sender
        std::vector<Relay> relays;
        bool taken() const { return refusal == match::rules::Refusal::None; }
    };

    struct Setup {
        std::string room;
        std::string matchId;
        std::vector<std::string> people;
        const PropertyMap& properties;  // "m", "fp", "t", "privateRoom", "betAmount"
        int maxPlayers = 0;
        bool computerSeats = false;  // filled up with computer seats (173)
        RoomPolicy policy;
        platform::FairDraws::Seed seed{};
        double now = 0;
        // A backend will name the players whose fees must be booked first (setPayers).
        bool payersToCome = false;
    };
    // The seats in the phones' order (sorted by the byte order of the ids): the people, and the
    // computer seats when the room was filled up; the rule set from "m" (a private room without
    // one plays Classic), the first seat from "fp". Nothing, with the reason, when the room
    // cannot hold this match.
    static std::optional<RoomMatch> start(const Setup& setup, std::string* whyNot);

    // A phone's match message (50, 51, 172, 180); other codes are none of its business.
    static bool isMatchMessage(int code);
    Verdict take(const std::string& sender, int code, const platform::EventContent& content, double now);
    // What the room does by itself once `now` has come: the begin or the call-off of a match
    // still starting, a computer seat's step, a turn whose clock ran out.
    std::vector<Relay> advance(double now);
    // When `advance` next has something to do; infinity when nothing.
    double nextDue() const;
    // The player has gone: his seat leaves the race (a match that has not begun is called off
    // when it is played for coins).
    std::vector<Relay> leave(const std::string& playerId, double now);
    // Whose fees must be booked before the first roll, and each one booked.
    std::vector<Relay> setPayers(const std::vector<std::string>& players, double now);
    std::vector<Relay> feeBooked(const std::string& playerId, double now);
    // The server ends the match before its end: one not begun is called off, one under way ends
    // as a draw of the seats still racing (a place taken keeps its prize); the seed is revealed,
    // since nobody rolls again, and the phones are told why (183).
    std::vector<Relay> stop(const std::string& why);

    bool begun() const { return stage_ != Stage::Starting; }
    bool over() const { return stage_ == Stage::Over; }
    bool cancelled() const { return cancelled_; }
    bool winnerKnown() const { return over() || referee_.board().turns.seatAt(1) >= 0; }
    MatchResult result() const;
    MatchStart startNotice() const;
    const MatchTable& table() const { return table_; }
    const std::string& commitment() const { return commitment_; }
    // "seat 0 rolls 6", "seat 0 moves pawn 2 by 6", "seat 0 passes", "seat 1 misses its turn",
    // "seat 1 is out after 5 missed turns", "seat 1 leaves"; the computer's steps end with
    // " (computer)", those of a turn the room plays for a person with " (room)".
    const std::vector<std::string>& commandLog() const { return log_; }
    const std::string& matchId() const { return matchId_; }
    const std::string& room() const { return room_; }
    const match::rules::Board& board() const { return referee_.board(); }
    match::rules::MatchReferee::Phase phase() const { return referee_.phase(); }
    int lastRoll() const { return referee_.lastRoll(); }
    // The rolls of a command log, in the order they were made: what the dice check recomputes.
    static std::vector<match::rules::LoggedRoll> rollsOf(const std::vector<std::string>& commandLog);
    const std::vector<std::string>& seats() const { return seats_; }
    int missesOf(int seat) const;

private:
    enum class Stage : std::uint8_t { Starting, Playing, Over };
    RoomMatch(const Setup& setup, std::vector<std::string> seats, const match::rules::MatchSetup& rules);
    int seatOf(const std::string& playerId) const;
    bool isComputer(int seat) const;
    bool isPerson(int seat) const { return seat >= 0 && !isComputer(seat); }

    Verdict refuse(match::rules::Refusal refusal) const;
    Verdict takeSeed(int seat, const platform::EventContent& content, double now);
    Verdict takeRoll(int seat, const platform::EventContent& content, double now);
    Verdict takeMove(int seat, const platform::EventContent& content, double now);
    Verdict takePass(int seat, const platform::EventContent& content, double now);

    int drawRoll(int seat);
    // The roll of `seat` as the room draws it, relayed from `sender` ("" for the room).
    Relay rollFor(int seat, const std::string& sender, const char* by, double now);
    // One step of the turn the room plays (a computer seat's, or a timed-out person's).
    void playStep(int seat, double at, std::vector<Relay>& out);
    void passFor(int seat, const char* by, double at, std::vector<Relay>& out);
    void timeOut(int seat, double at, std::vector<Relay>& out);
    // The current seat changed (or its turn went on): who acts next, and by when; the room's own
    // next step comes `thinkSeconds` (at its pace) after the phones have shown the last.
    void turnBegins(double at);
    void turnBegins(double at, double thinkSeconds);
    // The phones show a step for `seconds` (at the room's pace) after `at`.
    void stepShown(double at, double seconds);
    void maybeBegin(double now, std::vector<Relay>& out);
    void begin(double now, std::vector<Relay>& out);
    void cancel(const std::string& why, std::vector<Relay>& out);
    void endIfOver(std::vector<Relay>& out);
    Relay reveal() const;
    bool paysForCoins() const { return payersToCome_ || !payers_.empty(); }

    std::string room_;
    std::string matchId_;
    std::vector<std::string> seats_;
    match::rules::MatchReferee referee_;
    RoomPolicy policy_;
    MatchTable table_;
    Stage stage_ = Stage::Starting;
    bool cancelled_ = false;
    bool endedByServer_ = false;

    platform::FairDraws::Seed seed_{};
    std::string commitment_;
    std::vector<std::string> seedOf_;  // per seat, as its phone sent it
    std::vector<bool> seeded_;
    std::string joinedSeeds_;  // fixed at the begin
    std::uint64_t rollsDrawn_ = 0;
    match::rules::MatchDice dice_;
    std::mt19937_64 choices_;  // the automatic move's pick, not a die

    bool payersToCome_ = false;
    std::set<std::string> payers_;
    std::set<std::string> paid_;
    double startDeadline_ = 0;
    int heldRoll_ = -1;  // a seat that asked for its roll before the match began
    std::string heldRollSender_;

    int roomTurn_ = -1;  // the seat whose timed-out turn the room is playing
    std::vector<int> misses_;
    double shownBy_ = 0;  // when the phones will have shown everything relayed so far
    double due_ = 0;      // the room's next step, or the current person's deadline
    std::vector<std::string> log_;
};

}  // namespace server

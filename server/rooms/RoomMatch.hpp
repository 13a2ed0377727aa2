#pragma once
// One match of a room as the room service sees it: the phones' dice, move and hand-over
// messages checked with the rules core before they are relayed, each taken one kept in the
// match's command log, and the result once it is decided. The computer seats are played
// here from the room's dice script ("bt"), the way every phone of the room plays them
// (rules::scriptedRoll, rules::computerPawn), so the phones send nothing for them and the
// room still knows the board the people's next messages must fit.
#include <optional>
#include <string>
#include <vector>

#include "match/rules/MatchReferee.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace server {

struct MatchResult {
    std::string room;
    std::string matchId;
    bool draw = false;  // the seats still unplaced when the board deadlocked get their fee back
    bool over = false;  // false: only the places decided so far (the winner is known)
    struct Seat {
        std::string playerId;
        int placing = 0;           // 1 for the winner; 0 unplaced (yet, in a draw, or a seat that left)
        bool feeReturned = false;  // still racing when the board froze; a leaver's fee is lost
    };
    std::vector<Seat> seats;  // in seat order
};

class RoomMatch {
public:
    struct Table {
        const PropertyMap& properties;  // "m" (or "privateRoom"), "fp", "bt"
        int maxPlayers = 0;
        bool computerSeats = false;  // the seats people left empty are the computer's (173)
    };
    // The seats in the phones' order (sorted by the byte order of the ids): the people, and
    // the computer seats when the room was filled up; the rule set from the room property
    // "m" (it starts with the rule set's name; a private room without one plays Classic),
    // the first seat from "fp". Nothing, with the reason, when the room cannot be checked.
    static std::optional<RoomMatch> start(std::string room, std::string matchId, std::vector<std::string> people,
                                          const Table& table, std::string* whyNot);

    // Whether the sender may send this message now; the reason when not. A taken message
    // moves the match on; messages of other codes are none of its business.
    std::optional<std::string> check(const std::string& sender, int code, const platform::EventContent& content);
    // The player has gone: his seat leaves the race.
    void leave(const std::string& playerId);

    bool over() const { return referee_.phase() == match::rules::MatchReferee::Phase::Over; }
    bool winnerKnown() const { return referee_.board().turns.seatAt(1) >= 0 || over(); }
    MatchResult result() const;
    // "seat 0 rolls 6", "seat 0 moves pawn 2 by 6", "seat 0 passes", "seat 1 is taken over"
    // (another phone handed on its turn), "seat 1 leaves"; a computer seat's steps end with
    // " (computer)"
    const std::vector<std::string>& commandLog() const { return log_; }
    const std::string& matchId() const { return matchId_; }
    const match::rules::Board& board() const { return referee_.board(); }
    const std::vector<std::string>& seats() const { return seats_; }

private:
    RoomMatch(std::string room, std::string matchId, std::vector<std::string> seats,
              const match::rules::MatchSetup& setup, std::vector<int> script);
    int seatOf(const std::string& playerId) const;
    bool isComputer(int seat) const;
    // Plays the computer seats while one of them has the turn.
    void playComputerSeats();
    bool playComputerStep(int seat);

    std::string room_;
    std::string matchId_;
    std::vector<std::string> seats_;
    match::rules::MatchReferee referee_;
    std::vector<int> script_;
    int computerRolls_ = 0;
    std::vector<std::string> log_;
};

}  // namespace server

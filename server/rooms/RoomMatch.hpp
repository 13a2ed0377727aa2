#pragma once
// One match of a room as the room service sees it: the phones' dice, move and hand-over
// messages checked with the rules core before they are relayed, each taken one kept in the
// match's command log, and the result once the match is decided. Only a room whose seats
// are all people is checked this way: computer seats are played on the phones and send
// nothing the room could check.
#include <optional>
#include <string>
#include <vector>

#include "match/rules/MatchReferee.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace server {

struct MatchResult {
    std::string room;
    std::string matchId;
    bool draw = false;
    struct Seat {
        std::string playerId;
        int placing = 0;  // 1 for the winner; 0 unplaced (a draw, or a seat that left)
    };
    std::vector<Seat> seats;  // in seat order
};

class RoomMatch {
public:
    // The seats in the phones' order (sorted by the byte order of the ids); the rule set
    // from the room property "m" (it starts with the rule set's name), the first seat from
    // "fp". Nothing, with the reason, when the room cannot be checked.
    static std::optional<RoomMatch> start(std::string room, std::string matchId, std::vector<std::string> playerIds,
                                          const PropertyMap& properties, std::string* whyNot);

    // Whether the sender may send this message now; the reason when not. A taken message
    // moves the match on; messages of other codes are none of its business.
    std::optional<std::string> check(const std::string& sender, int code, const platform::EventContent& content);
    // The player has gone: his seat leaves the race.
    void leave(const std::string& playerId);

    bool over() const { return referee_.phase() == match::rules::MatchReferee::Phase::Over; }
    MatchResult result() const;
    // "seat 0 rolls 6", "seat 0 moves pawn 2 by 6", "seat 0 passes", "seat 1 leaves"
    const std::vector<std::string>& commandLog() const { return log_; }
    const std::string& matchId() const { return matchId_; }

private:
    RoomMatch(std::string room, std::string matchId, std::vector<std::string> seats, const match::rules::MatchSetup& setup);
    int seatOf(const std::string& playerId) const;

    std::string room_;
    std::string matchId_;
    std::vector<std::string> seats_;
    match::rules::MatchReferee referee_;
    std::vector<std::string> log_;
};

}  // namespace server

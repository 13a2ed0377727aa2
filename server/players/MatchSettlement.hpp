#pragma once
// The server settles every match from the room's result, in the transaction that records it:
// the winner (first place, in a match that began) is paid the winning of his own fee for that
// match, whichever account his player is linked to now (a listed table's winning kept with the
// fee, a private room's pot less the house's tenth); a seat whose fee comes back (still racing
// when the board froze, or any person's seat of a match called off) has it back; a leaver's and
// a loser's fee stay lost. Each fee is settled once, so a result told again pays nothing twice.
#include <cstdint>
#include <string>

#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/store/Ledger.hpp"

namespace server {

class Store;

class MatchSettlement {
public:
    explicit MatchSettlement(Store& store) : store_(store) {}

    struct Recorded {
        bool changed = false;  // the telling told something new
        int movements = 0;     // ledger movements booked
    };
    // What the room told of the match (once it is over, with its dice), and what it owes.
    Recorded record(const MatchResults::Result& result, const MatchRecords::Dice* over);
    // Books what the recorded result owes and was not paid yet, a drawn seat's fee back under
    // `drawReason`; answers the movements booked.
    int settle(const std::string& matchId, std::string_view drawReason = Ledger::kDrawRefundReason);

private:
    Store& store_;
};

}  // namespace server

#pragma once
// Anyone's check of a finished match's dice from its record: the revealed seed must hash to
// the commitment the room showed before the first roll, and each roll of the command log, in
// order, must be what the provably fair draws of that roll give the seat's dice (a person's or
// the computer's, with the lean the match was played with).
#include <string>
#include <vector>

#include "server/players/MatchRecords.hpp"

namespace server {

class DiceAudit {
public:
    enum class Verdict { Agrees, Disagrees, NotOver, NoDice };
    struct Report {
        Verdict verdict = Verdict::NoDice;
        bool commitmentHolds = false;
        int rolls = 0;
        int agreeing = 0;
        std::vector<std::string> disagreeing;  // the log's roll lines the draws do not give
        std::string problem;                   // why there is nothing to check
    };

    // `seatIds` in seat order: a computer seat's id marks its dice as the computer's.
    static Report check(const MatchRecords::Record& record, const std::vector<std::string>& seatIds);
};

}  // namespace server

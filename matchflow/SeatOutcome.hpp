#pragma once
// What a seat came away with from a match, as the results window says it: the winner's prize
// ("+18"), a lost entry fee ("−10") or a fee returned in a draw. A match for no coins says
// nothing, and neither does a seat whose race is still on.
#include <string>

#include "match/rules/MatchEnd.hpp"

namespace matchflow {

class SeatOutcome {
public:
    static constexpr const char* kFeeReturned = "fee returned";
    static constexpr const char* kMinus = "\u2212";

    // `stakes` are the terms the seat played for: none for a free match or a computer seat.
    static std::string of(const match::rules::MatchEnd& end, int seat, const match::rules::Stakes& stakes);
};

}  // namespace matchflow

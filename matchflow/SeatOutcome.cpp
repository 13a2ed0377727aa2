#include "matchflow/SeatOutcome.hpp"

#include "platform/Log.hpp"
#include "platform/money/Money.hpp"

namespace matchflow {

std::string SeatOutcome::of(const match::rules::MatchEnd& end, int seat, const match::rules::Stakes& stakes) {
    using match::rules::Payment;
    const auto coins = [](std::int64_t units) { return platform::cat(platform::Money::fromUnits(units)); };
    switch (end.paymentOf(seat)) {
        case Payment::Winning: return stakes.winning > 0 ? "+" + coins(stakes.winning) : std::string();
        case Payment::FeeReturned: return stakes.fee > 0 ? kFeeReturned : std::string();
        case Payment::Nothing: break;
    }
    // Lost: placed behind the winner, or gone; a seat still racing has lost nothing yet.
    if (stakes.fee <= 0 || end.plays(seat)) return {};
    return kMinus + coins(stakes.fee);
}

}  // namespace matchflow

/*
 * Lists seats in finishing order and turns a seat's standing into a payment, from which the amount
 * follows, so the two cannot disagree.
 */
#include "match/rules/MatchEnd.hpp"

namespace match::rules {

std::vector<int> MatchEnd::placedSeats() const {
    std::vector<int> seats;
    for (int place = 1; place <= turns_.placed(); ++place) seats.push_back(turns_.seatAt(place));
    return seats;
}

std::vector<int> MatchEnd::standing() const {
    std::vector<int> order = placedSeats();
    for (int s = 0; s < seats(); ++s)
        if (plays(s)) order.push_back(s);
    return order;
}

Payment MatchEnd::paymentOf(int seat) const {
    // Tested before the draw, so a seat already placed first gets the winning and not its fee.
    if (placeOf(seat) == 1) return Payment::Winning;
    if (drawn_ && plays(seat)) return Payment::FeeReturned;
    return Payment::Nothing;
}

std::int64_t MatchEnd::amountFor(int seat, const Stakes& stakes) const {
    switch (paymentOf(seat)) {
        case Payment::Winning: return stakes.winning;
        case Payment::FeeReturned: return stakes.fee;
        case Payment::Nothing: break;
    }
    return 0;
}

}  // namespace match::rules

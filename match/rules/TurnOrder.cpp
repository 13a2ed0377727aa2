/*
 * Derives who still races from two records, the list of placed seats and the flags of those who
 * left, so no separate state can disagree with them.
 */
#include "match/rules/TurnOrder.hpp"

namespace match::rules {

TurnOrder::TurnOrder(int seats) : seats_(seats < 0 ? 0 : seats > kMaxSeats ? kMaxSeats : seats) {}

int TurnOrder::playing() const {
    int n = 0;
    for (int s = 0; s < seats_; ++s) n += plays(s) ? 1 : 0;
    return n;
}

int TurnOrder::lastPlaying() const {
    if (playing() != 1) return -1;
    for (int s = 0; s < seats_; ++s)
        if (plays(s)) return s;
    return -1;
}

int TurnOrder::closeOut() {
    const int last = lastPlaying();
    if (last >= 0) finish(last);
    return last;
}

// An invalid `from` starts at the last seat, so the search begins with seat 0. The check for
// nobody playing is what lets the loop end; a lone racer gets its own seat back.
int TurnOrder::next(int from) const {
    if (seats_ == 0 || playing() == 0) return -1;
    int seat = isSeat(from) ? from : seats_ - 1;
    do {
        seat = (seat + 1) % seats_;
    } while (!plays(seat));
    return seat;
}

int TurnOrder::finish(int seat) {
    if (!isSeat(seat)) return 0;
    if (const int place = placeOf(seat)) return place;
    // Each seat is entered once, so order_ cannot overflow.
    order_[placed_++] = static_cast<std::int8_t>(seat);
    return placed_;
}

bool TurnOrder::leave(int seat) {
    if (!isSeat(seat) || left_[seat]) return false;
    left_[seat] = true;
    return !finished(seat);
}

int TurnOrder::placeOf(int seat) const {
    for (int i = 0; i < placed_; ++i)
        if (order_[i] == seat) return i + 1;
    return 0;
}

}  // namespace match::rules

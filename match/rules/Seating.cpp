/*
 * Sorts the players' ids into seats once, then answers seat, corner and colour questions by
 * arithmetic relative to the local seat. entries_ is sorted along with the ids, so a seat still
 * leads back to the caller's list.
 */
#include "match/rules/Seating.hpp"

#include <algorithm>
#include <numeric>

namespace match::rules {

Seating::Seating(std::vector<std::string> ids, std::string_view localId, int chosenColour, bool secondOnDiagonal)
    : chosenColour_(clampColour(chosenColour)), secondOnDiagonal_(secondOnDiagonal) {
    entries_.resize(ids.size());
    std::iota(entries_.begin(), entries_.end(), 0);
    // Plain byte order: every phone of a room seats the players alike, whatever its language.
    std::stable_sort(entries_.begin(), entries_.end(), [&](int a, int b) { return ids[a] < ids[b]; });
    for (int e : entries_) ids_.push_back(ids[e]);
    // Needs ids_ filled. An id that is not in the match falls back to seat 0.
    localSeat_ = std::max(0, seatOf(localId));
}

int Seating::seatOf(std::string_view id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

int Seating::seatAtPosition(int position) const { return seats() == 0 ? 0 : (localSeat_ + position) % seats(); }

int Seating::cornerOfPosition(int position) const {
    if (seats() == 2 && position == 1) return secondOnDiagonal_ ? 2 : 1;
    return position;
}

int Seating::cornerOf(int seat) const {
    if (seats() == 0 || seat < 0 || seat >= seats()) return -1;
    // In C++ the remainder of a negative number is negative, hence the added seats(): seat 0 with
    // local seat 2 of 3 gives -2, then 1.
    return cornerOfPosition(((seat - localSeat_) % seats() + seats()) % seats());
}

int Seating::colourAtCorner(int corner, int chosenColour) { return (corner + clampColour(chosenColour)) % kCorners; }

int Seating::clampColour(int colour) { return std::clamp(colour, 0, kCorners - 1); }

}  // namespace match::rules

/*
 * Places people and computers by editing the id array in place. Both go through heldByPerson, for
 * which an unset, empty or computer id leaves the slot free for a person.
 */
#include "online/OpponentSeats.hpp"

#include <algorithm>

#include "match/rules/MatchEvents.hpp"

namespace online {

bool OpponentSeats::heldByPerson(const Ids& ids, int slot) {
    if (slot < 0 || slot >= static_cast<int>(ids.size())) return false;
    const auto& id = ids[static_cast<std::size_t>(slot)];
    return id && !id->empty() && !match::rules::isComputerSeatId(*id);
}

OpponentSeats::Taken OpponentSeats::seatPerson(Ids& ids, const std::string& id, int seats) {
    // One seat is this phone's own: a table of 4 has slots 0 to 2, a table of 2 only slot 0.
    const int slots = std::min(seats - 1, static_cast<int>(ids.size()));
    for (int slot = 0; slot < slots; ++slot) {
        if (heldByPerson(ids, slot)) continue;
        auto& held = ids[static_cast<std::size_t>(slot)];
        const bool newSeat = !held || held->empty();
        held = id;
        return {slot, newSeat};
    }
    return {};
}

bool OpponentSeats::seatComputer(Ids& ids, int slot) {
    if (slot < 0 || slot >= static_cast<int>(ids.size()) || heldByPerson(ids, slot)) return false;
    ids[static_cast<std::size_t>(slot)] = match::rules::computerSeatId(slot);
    return true;
}

}  // namespace online

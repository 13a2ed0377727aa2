#pragma once
// Who sits in the opponent slots of a room being filled. People sit in the lowest slots and
// the computer seats after them, slot k named computerSeatId(k): the room service seats the
// people present and computerSeatIds(people, seats), so a phone that seats the same people
// names the same computers. A person who arrives while the computers are being seated takes
// the lowest slot no person holds (a computer there gives way), and a computer never takes a
// slot a person holds.
#include <array>
#include <optional>
#include <string>

namespace online {

class OpponentSeats {
public:
    using Ids = std::array<std::optional<std::string>, 3>;

    struct Taken {
        int slot = -1;         // -1: every opponent slot of the table holds a person
        bool newSeat = false;  // false when the person took a computer's place
    };

    // `seats` is the table's size, this phone included.
    static Taken seatPerson(Ids& ids, const std::string& id, int seats);
    // False, and nothing changed, when a person holds the slot.
    static bool seatComputer(Ids& ids, int slot);
    static bool heldByPerson(const Ids& ids, int slot);
};

}  // namespace online

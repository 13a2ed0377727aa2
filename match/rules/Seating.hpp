#pragma once
// Who sits where: the seat order of a match (its players' ids in plain byte order, so every
// phone of a room numbers the seats alike), the local player's seat, the board corner each
// seat takes on this phone (the local player nearest, the others clockwise, the second of
// two across the board) and the colour a corner shows for the colour the player chose.
#include <string>
#include <string_view>
#include <vector>

namespace match::rules {

class Seating {
public:
    static constexpr int kCorners = 4;

    Seating() = default;
    // `ids` in any order; `chosenColour` 0-3 (clamped).
    Seating(std::vector<std::string> ids, std::string_view localId, int chosenColour, bool secondOnDiagonal = true);

    int seats() const { return static_cast<int>(ids_.size()); }
    const std::string& id(int seat) const { return ids_[seat]; }
    // Where the seat's id stood in the list given; lets a caller keep names beside ids.
    int entryOf(int seat) const { return entries_[seat]; }
    int seatOf(std::string_view id) const;  // -1 for an id not in the match
    int localSeat() const { return localSeat_; }
    // Position 0 is the local player, then round the table in turn order.
    int seatAtPosition(int position) const;
    int cornerOfPosition(int position) const;
    int cornerOf(int seat) const;
    int colourOf(int seat) const { return colourAtCorner(cornerOf(seat), chosenColour_); }
    // The board picture has colour c's yard at corner c; turned to bring the chosen colour k
    // to corner 0, corner i shows colour (i + k).
    static int colourAtCorner(int corner, int chosenColour);
    static int clampColour(int colour);

private:
    std::vector<std::string> ids_;
    std::vector<int> entries_;
    int localSeat_ = 0;
    int chosenColour_ = 0;
    bool secondOnDiagonal_ = true;
};

}  // namespace match::rules

#pragma once
// The table a match is played for, as one value from the player's tap to the ledger's booking:
// a listed table (the backend's plan id, its fee and prize, its seats), or a private room (the
// room the fee is booked under, every person's stake, the people seated); none for a match
// played for nothing.
#include <string>

#include "match/rules/MatchEnd.hpp"
#include "platform/money/Money.hpp"

namespace match {

struct TableChoice {
    enum class Kind : std::uint8_t { None, Listed, Private };

    static TableChoice listed(std::string tableId, platform::Money fee, platform::Money prize, int seats) {
        return {Kind::Listed, std::move(tableId), {}, fee, prize, seats};
    }
    // The prize is the pot of the seats less the house's tenth, by the ledger's own rule.
    static TableChoice privateRoom(std::string room, platform::Money stake, int seats) {
        TableChoice choice{Kind::Private, {}, std::move(room), stake, {}, seats};
        choice.seatPeople(seats);
        return choice;
    }
    // The people a private room starts with decide its pot.
    void seatPeople(int people) {
        seats = people;
        if (kind == Kind::Private) prize = platform::Money::fromUnits(rules::privateRoomWinning(people, fee.units()));
    }
    bool isPrivate() const { return kind == Kind::Private; }

    Kind kind = Kind::None;
    std::string tableId;  // a listed table's plan, as the backend names it
    std::string room;     // a private room's name (its code), which its fee and claims name
    platform::Money fee;
    platform::Money prize;
    int seats = 0;

    friend bool operator==(const TableChoice&, const TableChoice&) = default;
};

}  // namespace match

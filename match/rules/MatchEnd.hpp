#pragma once
// How a match ends and who is paid what, without any scene, so that the phone, the simulator
// and the room service end a match alike: seats finish in turn or leave, a frozen board makes
// the match a draw, and once at most one seat still races the last one takes the last place.
#include <cstdint>
#include <vector>

#include "match/rules/TurnOrder.hpp"

namespace match::rules {

// A table's terms in minor units (hundredths of a coin); a free match has none.
struct Stakes {
    std::int64_t fee = 0;
    std::int64_t winning = 0;
};

// The house's share of a room's pot.
inline constexpr int kHousePercent = 10;

// A private room's winning: every seat's stake, less the tenth the house keeps (so rounded that
// the winner never gets more than nine tenths). The phone shows it and the ledger pays it from
// this one rule.
inline std::int64_t privateRoomWinning(int seats, std::int64_t stake) {
    return stake * seats * (100 - kHousePercent) / 100;
}

enum class Payment : std::uint8_t {
    Nothing,      // lost, left (a leaver's fee is lost) or not decided yet
    Winning,      // the first place takes the table's winning
    FeeReturned,  // still racing when the board froze: its own fee comes back
};

class MatchEnd {
public:
    MatchEnd() = default;
    explicit MatchEnd(int seats) : turns_(seats) {}
    // The standing a board reached; `drawn` when it froze.
    MatchEnd(const TurnOrder& turns, bool drawn) : turns_(turns), drawn_(drawn) {}

    int seats() const { return turns_.seats(); }
    const TurnOrder& turns() const { return turns_; }
    int playing() const { return turns_.playing(); }
    bool plays(int seat) const { return turns_.plays(seat); }
    int placeOf(int seat) const { return turns_.placeOf(seat); }
    bool drawn() const { return drawn_; }

    // The seat's place (1 for first); a placed seat keeps its place.
    int finish(int seat) { return turns_.finish(seat); }
    // Answers whether the seat was still racing.
    bool leave(int seat) { return turns_.leave(seat); }
    // Nobody still racing can ever move again.
    void declareDraw() { drawn_ = true; }
    // Drawn, or at most one seat still racing.
    bool decided() const { return drawn_ || playing() <= 1; }
    // The one seat still racing, or -1 when there are more or none.
    int lastRacer() const { return turns_.lastPlaying(); }
    // Once decided, the last seat still racing (not in a draw) takes the last place; answers
    // that seat, or -1.
    int closeOut() { return drawn_ ? -1 : turns_.closeOut(); }

    // The placed seats in the order they finished.
    std::vector<int> placedSeats() const;
    // The placed seats in order, then the seats still racing in seat order (a draw's).
    std::vector<int> standing() const;

    // What the seat is paid once the match is decided; a first place is paid as soon as it is
    // taken, and keeps its prize in a draw that comes later.
    Payment paymentOf(int seat) const;
    std::int64_t amountFor(int seat, const Stakes& stakes) const;

    friend bool operator==(const MatchEnd&, const MatchEnd&) = default;

private:
    TurnOrder turns_;
    bool drawn_ = false;
};

}  // namespace match::rules

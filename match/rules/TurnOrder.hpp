#pragma once
// Who plays next, who has finished and in which place, who has left: the order of turns
// round the table, kept without any scene so that the board, the simulator and the room
// service pass turns the same way.
#include <array>
#include <cstdint>

namespace match::rules {

class TurnOrder {
public:
    static constexpr int kMaxSeats = 4;

    TurnOrder() = default;
    explicit TurnOrder(int seats);

    int seats() const { return seats_; }
    bool isSeat(int seat) const { return seat >= 0 && seat < seats_; }
    // Still racing: neither finished nor gone.
    bool plays(int seat) const { return isSeat(seat) && !finished(seat) && !left_[seat]; }
    bool finished(int seat) const { return placeOf(seat) > 0; }
    bool left(int seat) const { return isSeat(seat) && left_[seat]; }
    int playing() const;
    // The one seat still racing, or -1 when more or none are.
    int lastPlaying() const;
    // When one seat still races it takes the next place (the last one); answers that seat, or -1.
    int closeOut();
    // The next seat after `from` that still plays, going round; -1 when none does.
    int next(int from) const;
    // Gives the seat the next place and answers it (1 for first); a seat that finished
    // already keeps its place, and a seat outside the match answers 0.
    int finish(int seat);
    // The seat leaves; answers whether it was still racing (its pawns go to the yard).
    bool leave(int seat);
    // 1 for the first finisher, 0 for a seat not placed.
    int placeOf(int seat) const;
    int placed() const { return placed_; }
    // The seat placed at `place` (1-based), or -1.
    int seatAt(int place) const { return place >= 1 && place <= placed_ ? order_[place - 1] : -1; }

    friend bool operator==(const TurnOrder&, const TurnOrder&) = default;

private:
    int seats_ = 0;
    int placed_ = 0;
    std::array<std::int8_t, kMaxSeats> order_{};
    std::array<bool, kMaxSeats> left_{};
};

}  // namespace match::rules

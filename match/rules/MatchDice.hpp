#pragma once
// The dice of every seat of one online match as the room rolls them, and the check that
// recomputes them: each roll's draws come from the caller (the room's provably fair draws),
// and the dice rules turn them into the value shown. A person's dice draws, at its seat's
// first roll only, the roll count at which a six is forced (3-7), then the face, then what
// its rules need (a new count after a six, a face 1-5 for a second six in a row); a computer
// seat's dice leans to 4-6 when the operator chose "Hard" and never shows a third six in a
// row. Every draw of roll n comes from that roll's own draws, in this order.
#include <cstdint>
#include <vector>

#include "match/rules/Dice.hpp"

namespace match::rules {

enum class DiceKind : std::uint8_t { Person, Computer };

class MatchDice {
public:
    MatchDice() = default;
    MatchDice(std::vector<DiceKind> seats, bool computerHard) : computerHard_(computerHard) {
        for (const DiceKind kind : seats) {
            SeatDice dice;
            dice.kind = kind;
            seats_.push_back(dice);
        }
    }

    int seats() const { return static_cast<int>(seats_.size()); }
    bool computerHard() const { return computerHard_; }

    // The seat's next value, from the draws of this roll; 0 for a seat the match does not have.
    template <class Draws>
    int roll(int seat, Draws& draws) {
        if (seat < 0 || seat >= seats()) return 0;
        SeatDice& dice = seats_[static_cast<std::size_t>(seat)];
        if (dice.kind == DiceKind::Computer) return nextComputerValue(dice.computerSixes, draws, computerHard_);
        if (!dice.started) {
            dice.person = freshPersonDice(draws);
            dice.started = true;
        }
        return rollPersonDice(dice.person, draws);
    }

private:
    struct SeatDice {
        DiceKind kind = DiceKind::Person;
        bool started = false;
        PersonDice person;
        int computerSixes = 0;
    };
    std::vector<SeatDice> seats_;
    bool computerHard_ = false;
};

struct LoggedRoll {
    int seat = 0;
    int value = 0;
};

// How many of the logged rolls, the match's rolls in the order they were made, the dice
// recompute: roll n's draws are drawsFor(n). Each seat's dice goes on from the values it
// really drew, so one roll told wrong is one roll that disagrees.
template <class DrawsFor>
int agreeingRolls(MatchDice dice, const std::vector<LoggedRoll>& rolls, DrawsFor&& drawsFor) {
    int agreeing = 0;
    for (std::size_t n = 0; n < rolls.size(); ++n) {
        auto draws = drawsFor(static_cast<std::uint64_t>(n));
        if (dice.roll(rolls[n].seat, draws) == rolls[n].value) ++agreeing;
    }
    return agreeing;
}

}  // namespace match::rules

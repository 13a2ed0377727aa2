#pragma once
// The dice's own rules, apart from any picture or device: a person's dice brings a six within
// a few rolls without one and never shows two sixes in a row; the computer seats' script leans
// to 4-6 only when the backend's difficulty is "Hard" and never holds three sixes in a row (the
// script is read round and round by `scriptedRoll`). Every draw comes from the caller's
// generator, in a fixed order, so one seed rolls alike on every phone and in the simulator:
// `range(int lo, int hiExclusive)`, and `range(float lo, float hi)` for the lean.
#include <vector>

namespace match::rules {

// A person's dice between rolls.
struct PersonDice {
    int rollsSinceSix = 0;   // rolls since the last drawn six
    int forcedSixAfter = 0;  // the roll count at which a six is forced
    int sixesInARow = 0;     // sixes shown in a row
};

template <class Random>
PersonDice freshPersonDice(Random& random) {
    PersonDice dice;
    dice.forcedSixAfter = random.range(3, 8);
    return dice;
}

// The value a person's dice shows next.
template <class Random>
int rollPersonDice(PersonDice& dice, Random& random) {
    int value = random.range(1, 7);
    if (value == 6) {
        dice.forcedSixAfter = random.range(4, 8);
        dice.rollsSinceSix = 0;
    } else if (dice.rollsSinceSix == dice.forcedSixAfter) {
        value = 6;
        dice.forcedSixAfter = random.range(4, 8);
        dice.rollsSinceSix = 0;
    }
    if (value != 6) {
        dice.sixesInARow = 0;
    } else if (++dice.sixesInARow == 2) {
        value = random.range(1, 6);
        dice.sixesInARow = 0;
    }
    ++dice.rollsSinceSix;
    return value;
}

inline constexpr int kComputerScriptLength = 100;

// Hard: 4-6 three times in four; otherwise every face alike.
template <class Random>
int computerScriptValue(Random& random, bool hard) {
    if (!hard) return random.range(1, 7);
    const float x = random.range(0.f, 10.f);
    return x <= 7.5f ? random.range(4, 7) : random.range(1, 4);
}

// A computer's next value: a third six in a row is drawn again from 1-5, and after that only
// one more six may follow before the next is drawn again.
template <class Random>
int nextComputerValue(int& sixesInARow, Random& random, bool hard) {
    int value = computerScriptValue(random, hard);
    if (value != 6) {
        sixesInARow = 0;
    } else if (sixesInARow == 2) {
        value = random.range(1, 6);
        sixesInARow = 1;
    } else {
        ++sixesInARow;
    }
    return value;
}

// The values of a match's computer script, for the matches one phone plays.
template <class Random>
std::vector<int> drawComputerScript(Random& random, bool hard, int length = kComputerScriptLength) {
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
    int sixesInARow = 0;
    for (int i = 0; i < length; ++i) values.push_back(nextComputerValue(sixesInARow, random, hard));
    return values;
}

}  // namespace match::rules

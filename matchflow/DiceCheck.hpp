#pragma once
// The check a player can make of an online match's dice: the room showed the SHA-256 of its
// secret seed before the first roll and reveals the seed at the end; every roll is then drawn
// again from that seed and the phones' seeds and compared with what the room rolled.
#include <string>
#include <vector>

#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchEvents.hpp"

namespace platform {
class Random;
}

namespace matchflow {

class DiceCheck {
public:
    // A seed of this phone's own for the room's draws: 32 hex digits.
    static std::string newSeed(platform::Random& random);

    struct Match {
        std::string commitment;          // shown at the start
        std::vector<std::string> seats;  // the seat ids, in seat order
        std::vector<match::rules::LoggedRoll> rolls;
        int ownSeat = -1;
        std::string ownSeed;  // what this phone sent; empty when it sent none
    };
    // The results window's line once the room has revealed its seed: "Verify dice: 38 of 38
    // rolls agree" (or that none was rolled), or what is wrong.
    static std::string verdict(const Match& match, const match::rules::DiceReveal& reveal);
    static constexpr const char* kBeforeTheReveal = "Verify dice: the room shows its seed when the match is over";
};

}  // namespace matchflow

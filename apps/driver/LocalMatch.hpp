#pragma once
// A match on this one phone: against the computer, or several people passing the phone
// round. Starting one loads the game scene, as the menu's play buttons do.
#include <optional>
#include <string>

#include "match/MatchTypes.hpp"

namespace platform {
class Device;
}

namespace apps {

class LocalMatch {
public:
    struct Setup {
        bool againstComputer = true;
        int players = 2;  // 2 or 4
        match::MyGameMode mode = match::MyGameMode::Classic;
        int colour = 0;  // 0..3, the local player's pawn colour
    };

    // An error text, or nothing when the setup can be played.
    static std::optional<std::string> problem(const Setup& setup);
    // Registers the scenes, seats the players and runs the frame that loads the game scene.
    // Answers whether the game scene is up.
    static bool start(platform::Device& device, const Setup& setup);
};

}  // namespace apps

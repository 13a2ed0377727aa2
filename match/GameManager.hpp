#pragma once
// A device's match state across scene loads: the configuration of the match to play (fixed
// by the game scene as it starts) and the session values of the phone's player. The running
// match is the game scene's. One per device.
#include "match/MatchConfig.hpp"
#include "match/SessionValues.hpp"

namespace match {

class GameManager : public MatchConfig, public SessionValues {
public:
    GameManager();
    // The current device's match state, created on first use.
    static GameManager& Instance();

    // Back to a fresh configuration for the next match.
    void resetAllData();
};

}  // namespace match

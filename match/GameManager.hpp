#pragma once
// A device's match state across scene loads: the configuration of the match to play (fixed
// by the game scene as it starts), the session values of the phone's player, and the seats of
// the running match. One per device.
#include <vector>

#include "match/MatchConfig.hpp"
#include "match/PlayerObject.hpp"
#include "match/SessionValues.hpp"

namespace match {

class GameManager : public MatchConfig, public SessionValues {
public:
    GameManager();
    // The current device's match state, created on first use.
    static GameManager& Instance();

    // Back to a fresh configuration for the next match.
    void resetAllData();

    // The running match.
    std::vector<PlayerObject> playerObjects;  // its seats, in seat order
    int myPlayerIndex = 0;

    int seatCount() const { return static_cast<int>(playerObjects.size()); }
    PlayerObject* seat(int index);
};

}  // namespace match

#pragma once
// The game scene's presence in its room: the room connection's background timeout for a match,
// and the room-wide flag, set by the "SetAliveState" remote call, saying whether the current
// player's phone still acts (nothing acts on it: the room keeps the clocks).
#include "platform/Component.hpp"

namespace matchflow {

class RoomPresence : public platform::Component {
public:
    static constexpr const char* kAliveCall = "SetAliveState";
    bool alive = true;

    void setAlive(bool state) { alive = state; }

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    int listener_ = 0;
};

}  // namespace matchflow

#pragma once
// The match's keep-alive holder: one room-wide flag saying whether the current player's
// phone still acts, set by the "SetAliveState" remote call.
#include "platform/Component.hpp"

namespace matchflow {

class TempGameManager : public platform::Component {
public:
    static constexpr const char* kAliveCall = "SetAliveState";
    bool iamalive = true;

    void SetAliveState(bool state) { iamalive = state; }
    // The holder of the current device's game scene, or nullptr.
    static TempGameManager* tempGM();

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    int listener_ = 0;
};

}  // namespace matchflow

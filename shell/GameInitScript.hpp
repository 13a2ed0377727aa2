#pragma once
// The game scene's start-up: the phone that owns the room announces that its game scene
// has started. No phone acts on the message; it marks the start in the room's traffic.
#include "platform/Component.hpp"

namespace shell {

class GameInitScript : public platform::Component {
protected:
    void onCreate() override;
};

}  // namespace shell

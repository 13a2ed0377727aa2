#pragma once
// Plays the seats of the people on this phone: after a think time it rolls when their
// dice may roll and taps one of the highlighted pawns, chosen at random. The simulator
// and the automation driver use it; its random generator is its own, so a seed replays
// the same choices.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Random.hpp"

namespace platform {
class Button;
}

namespace matchflow {

class GameGUIController;

class AutoPlayer : public platform::Component {
public:
    explicit AutoPlayer(std::uint64_t seed, double thinkMin = 0.3, double thinkMax = 1.5)
        : random_(seed), thinkMin_(thinkMin), thinkMax_(thinkMax) {}
    bool enabledPlay = true;

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    // The tap a person of this phone could make now, or nullptr; `choose` draws which pawn.
    platform::Button* opportunity(bool choose);
    platform::Random random_;
    double thinkMin_, thinkMax_;
    bool thinking_ = false;
    GameGUIController* gui_ = nullptr;
};

}  // namespace matchflow

#pragma once
// Plays named animation states. A state has a length and what it does to its object
// while it plays: a spin, a pulse of the scale, showing the object and hiding it again at
// the end. Logic only names the state; the look comes from the scene's settings.
#include <map>
#include <string>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

class Animator : public Component {
public:
    struct State {
        double seconds = 0.3;
        float spinDegreesPerSecond = 0;
        float pulse = 0;  // scale swings by this share and back
        bool showWhilePlaying = false;
        bool hideWhenDone = false;
    };

    std::map<std::string, State, std::less<>> states;
    std::string state;
    int playCount = 0;

    void play(std::string stateName);
    bool playing() const { return playing_; }
    // 0..1 through the current state.
    double progress() const;

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void finish();
    const State* current() const;
    bool playing_ = false;
    const State* playingState_ = nullptr;  // the states' entry for `state` while it plays
    double startedAt_ = 0;
    float restRotation_ = 0;
    Vec3 restScale_{};
};

}  // namespace platform

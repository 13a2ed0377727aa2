/*
 * Plays one timed effect at a time on its object. Starting a state records the object's rotation
 * and scale, each frame computes the look afresh from those and the elapsed device time, and
 * finishing puts them back.
 */
#include "platform/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Device.hpp"

namespace platform {

const Animator::State* Animator::current() const {
    auto it = states.find(state);
    return it == states.end() ? nullptr : &it->second;
}

void Animator::play(std::string stateName) {
    // Restores the rest pose first; otherwise the values recorded below would be taken in
    // mid-swing and become the new rest.
    if (playing_) finish();
    state = std::move(stateName);
    ++playCount;
    const State* s = current();
    if (!s) return;  // a state the scene does not describe only records its name
    playing_ = true;
    // Points into the map, so this entry must not be erased while it plays; adding others leaves
    // it valid.
    playingState_ = s;
    startedAt_ = device().time();
    restRotation_ = object().transform().rotation;
    restScale_ = object().localScale();
    if (s->showWhilePlaying) object().setActive(true);
}

double Animator::progress() const {
    const State* s = playingState_;
    if (!playing_ || !s || s->seconds <= 0) return playing_ ? 0.0 : 1.0;
    return std::clamp((device().time() - startedAt_) / s->seconds, 0.0, 1.0);
}

void Animator::onUpdate() {
    if (!playing_) return;
    const State* s = playingState_;
    const double elapsed = device().time() - startedAt_;
    if (elapsed >= s->seconds) {
        finish();
        return;
    }
    auto& t = object().transform();
    if (s->spinDegreesPerSecond != 0)
        t.rotation = restRotation_ + s->spinDegreesPerSecond * static_cast<float>(elapsed);
    if (s->pulse != 0) {
        // Half a sine wave: a pulse of 0.2 scales by 1, then 1.2 halfway, then 1 again.
        const float k = 1 + s->pulse * static_cast<float>(std::sin(std::numbers::pi * progress()));
        object().setLocalScale({restScale_.x * k, restScale_.y * k, restScale_.z});
    }
}

void Animator::finish() {
    const State* s = playingState_;
    // Cleared before the object is touched, so a play() made during deactivation does not finish
    // this state twice.
    playing_ = false;
    playingState_ = nullptr;
    if (!s) return;
    if (s->spinDegreesPerSecond != 0) object().transform().rotation = restRotation_;
    if (s->pulse != 0) object().setLocalScale(restScale_);
    if (s->hideWhenDone) object().setActive(false);
}

}  // namespace platform

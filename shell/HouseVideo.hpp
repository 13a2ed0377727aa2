#pragma once
// The game's own stand-in for a rewarded video while no advertising network is linked in: a
// panel that plays for kSeconds with a count-down and a Skip button, answering as a video
// would (finished, or skipped when skipped or closed early). It sits outside its panel, so
// that hiding the panel does not cut its own sequence short.
#include <functional>

#include "platform/Component.hpp"
#include "platform/RewardedVideo.hpp"
#include "platform/Task.hpp"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

class HouseVideo : public platform::Component {
public:
    using Result = platform::RewardedVideo::Result;
    static constexpr int kSeconds = 5;

    // Set by the scene.
    platform::SceneObject* panel = nullptr;
    platform::Text* countdown = nullptr;

    bool playing() const { return static_cast<bool>(done_); }
    void play(std::function<void(Result)> done);
    void skip() { end(Result::Skipped); }

protected:
    // The scene is going (a match starts meanwhile): nothing is paid, and the panel, which
    // may be gone already, is left alone.
    void onDisable() override { done_ = nullptr; }

private:
    platform::Task run(unsigned showing);
    void end(Result result);
    std::function<void(Result)> done_;
    unsigned showings_ = 0;  // a sequence left over from an earlier showing ends nothing
};

}  // namespace shell

#include "shell/HouseVideo.hpp"

#include <utility>

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

void HouseVideo::play(std::function<void(Result)> done) {
    if (playing()) return;
    done_ = std::move(done);
    platform::show(panel, true);
    startSequence(run(++showings_));
}

platform::Task HouseVideo::run(unsigned showing) {
    auto current = [this, showing] { return playing() && showing == showings_; };
    for (int left = kSeconds; left > 0 && current(); --left) {
        platform::setText(countdown, platform::cat("Your reward in ", left, " s"));
        co_await platform::seconds(1);
        // The back key closed the panel: the video was left before its end.
        if (current() && panel && !panel->activeSelf()) end(Result::Skipped);
    }
    if (current()) end(Result::Finished);
}

// The answer goes once; hiding the panel afterwards asks nothing more.
void HouseVideo::end(Result result) {
    auto done = std::exchange(done_, nullptr);
    if (!done) return;
    platform::show(panel, false);
    done(result);
}

}  // namespace shell

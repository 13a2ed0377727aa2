#pragma once
#include <string>

#include "platform/Component.hpp"

namespace platform {

// A sound player. The mixer, when there is one, reads `playing` and `clip`; logic and tests
// see what was asked for.
class AudioSource : public Component {
public:
    explicit AudioSource(std::string clipName = {}) : clip(std::move(clipName)) {}
    std::string clip;
    bool loop = false;
    bool playing = false;
    int playCount = 0;

    void play() {
        playing = true;
        ++playCount;
    }
    void stop() { playing = false; }
};

}  // namespace platform

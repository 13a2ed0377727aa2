#pragma once
#include <string>

#include "platform/Component.hpp"

namespace platform {

// Plays named animation states; the renderer animates, logic only names the state.
class Animator : public Component {
public:
    std::string state;
    int playCount = 0;
    void play(std::string stateName) {
        state = std::move(stateName);
        ++playCount;
    }
};

}  // namespace platform

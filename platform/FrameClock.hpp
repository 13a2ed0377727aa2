#pragma once
#include <cstdint>

namespace platform {

// Times of the frame being run. Game time is scaled by `timeScale`; real time is not.
struct FrameClock {
    double time = 0;
    double realTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    std::uint64_t frame = 0;
};

}  // namespace platform

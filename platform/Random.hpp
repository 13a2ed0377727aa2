#pragma once
// One seedable generator per device. Its sequence is defined here, not by the standard
// library, so a seed replays a match byte for byte on every build and machine.
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EEDu);

    void seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Real number in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Real number in [0, 1].
    float value();
    std::uint64_t nextU64();

private:
    std::uint64_t state_[4];
};

}  // namespace platform

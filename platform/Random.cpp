#include "platform/Random.hpp"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// splitmix64 spreads any seed (even 0) over the whole state, which xoshiro needs to be non-zero.
std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

constexpr std::uint32_t kMax24Bits = (1u << 24) - 1u;

}  // namespace

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (std::uint64_t& word : state_) word = splitMix64(x);
}

// xoshiro256**
std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

// Lemire's multiply-and-reject: unbiased, and usually without a division.
int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    auto draw = [this] { return static_cast<std::uint32_t>(nextU64() >> 32); };

    std::uint64_t product = std::uint64_t{draw()} * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (low < threshold) {
            product = std::uint64_t{draw()} * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(product >> 32));
}

float Random::range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;  // also refuses NaN bounds
    // 24 bits divided by 2^24-1 reaches both 0 and 1 exactly.
    const double unit = static_cast<double>(nextU64() >> 40) / kMax24Bits;
    // Double keeps the width finite for any float bounds; the clamp absorbs the last rounding.
    const double width = static_cast<double>(maxInclusive) - minInclusive;
    const auto result = static_cast<float>(minInclusive + width * unit);
    return std::clamp(result, minInclusive, maxInclusive);
}

float Random::value() { return range(0.f, 1.f); }

}  // namespace platform

#pragma once
// The game's sound clips, synthesised in memory as 16-bit mono PCM at 44100 Hz. Every bank holds the same
// samples: noise comes from a fixed-seed generator of our own, so a clip sounds (and compares) the same on
// every run and machine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SoundBank {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 1;

    SoundBank();

    // The clip's samples; empty for a name that is not a clip.
    const std::vector<std::int16_t>& samples(std::string_view clip) const;
    // Every clip the bank holds, in a fixed order.
    static const std::vector<std::string>& clipNames();

private:
    std::vector<std::vector<std::int16_t>> clips_;  // parallel to clipNames()
};

}  // namespace platform

#pragma once

namespace platform {

// The global volume every sound plays at (0 mutes).
class AudioMixer {
public:
    float volume = 1;
};

}  // namespace platform

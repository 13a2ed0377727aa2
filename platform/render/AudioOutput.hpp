#pragma once
// Plays the scene's sounds through SDL_mixer: each frame it looks at every AudioSource of
// the device and starts the clip of each one played since the last look (looping when
// asked), stops those stopped, and follows the global volume (AudioMixer). The clips are
// synthesised when the output opens; nothing is read from disk.
#include <memory>

namespace platform {

class Device;

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // False when the machine has no audio device; the game then runs silent.
    bool open();
    void update(const Device& device);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

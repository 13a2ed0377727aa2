/*
 * Plays the device's audio sources through SDL_mixer by looking at them once per update() instead
 * of being told of changes. open() converts the bank's clips to the device's format; update() then
 * sets the volume, compares each source with the voice remembered for it, and starts or stops
 * channels to match. Voices record their channel and channelOwners records the source a channel
 * was given to, and both must agree before a channel is halted. If open() has not succeeded,
 * update() does nothing.
 */
#include "platform/render/AudioOutput.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AudioMixer.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/render/SoundBank.hpp"

namespace platform {

namespace {

// Both the number of mixer channels and the size of channelOwners, so a channel number below it is
// a valid index.
constexpr int kMixChannels = 24;
constexpr int kBufferFrames = 1024;

}  // namespace

struct AudioOutput::Impl {
    struct Clip {
        std::string name;
        std::vector<Uint8> pcm;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    // What we remember of one AudioSource between frames. The key is its address, which is only ever
    // compared: a source that vanished is never dereferenced.
    struct Voice {
        int lastPlayCount = 0;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        bool looping = false;
        std::uint64_t seenInLook = 0;
    };

    bool open = false;
    std::vector<Clip> clips;
    std::unordered_map<const AudioSource*, Voice> voices;
    // An entry stays after its sound ends by itself, until the channel is given out again, so
    // being the owner does not prove that the source is still sounding.
    std::vector<const AudioSource*> channelOwners = std::vector<const AudioSource*>(kMixChannels, nullptr);
    std::vector<std::string> reportedUnknownClips;
    std::uint64_t looks = 0;
    // No real level is -1, so the first applyVolume() after opening reaches the mixer.
    int volume = -1;

    ~Impl() { close(); }

    void close() {
        if (!open) return;
        // Playback stops before the clips go, because the channels read from their buffers.
        Mix_HaltChannel(-1);
        for (Clip& clip : clips) Mix_FreeChunk(clip.chunk);  // leaves our buffers alone
        clips.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }

    bool buildClips() {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
        const SoundBank bank;
        clips.reserve(SoundBank::clipNames().size());
        for (const std::string& name : SoundBank::clipNames()) {
            Clip clip{name, converted(bank.samples(name), frequency, format, channels), nullptr};
            if (clip.pcm.empty()) return false;
            // The chunk refers to these bytes without copying them, so pcm must not be resized
            // from here on.
            clip.chunk = Mix_QuickLoad_RAW(clip.pcm.data(), static_cast<Uint32>(clip.pcm.size()));
            if (!clip.chunk) return false;
            // Moving the vector hands over its buffer, so the chunk's pointer stays valid inside
            // clips.
            clips.push_back(std::move(clip));
        }
        return true;
    }

    // The bank's mono 16-bit samples in whatever format the device was opened with.
    static std::vector<Uint8> converted(const std::vector<std::int16_t>& samples, int frequency, Uint16 format,
                                        int channels) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, SoundBank::kChannels, SoundBank::kSampleRate, format,
                              static_cast<Uint8>(channels), frequency) < 0)
            return {};
        const int bytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
        // SDL converts in place and may need more room on the way: with len_mult 2, 1000 bytes of
        // samples get a buffer of 2000.
        std::vector<Uint8> pcm(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(pcm.data(), samples.data(), static_cast<std::size_t>(bytes));
        if (cvt.needed) {
            cvt.buf = pcm.data();
            cvt.len = bytes;
            if (SDL_ConvertAudio(&cvt) < 0) return {};
            // len_cvt is the length really produced. The spare room behind it would otherwise be
            // played as part of the clip.
            pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
        } else {
            pcm.resize(static_cast<std::size_t>(bytes));
        }
        return pcm;
    }

    Mix_Chunk* chunkFor(const std::string& name) {
        for (const Clip& clip : clips)
            if (clip.name == name) return clip.chunk;
        // Each unknown name is reported once, or a source played often would fill the log.
        if (std::find(reportedUnknownClips.begin(), reportedUnknownClips.end(), name) == reportedUnknownClips.end()) {
            reportedUnknownClips.push_back(name);
            Log::warn(cat("Audio: no clip named \"", name, "\"; the source stays silent"));
        }
        return nullptr;
    }

    void applyVolume(const Device& device) {
        const AudioMixer* mixer = device.findService<AudioMixer>();
        double level = mixer ? mixer->volume : 1.0;
        // Clamping does not remove a NaN, and rounding one gives no usable number, so such a level
        // counts as full volume.
        if (!std::isfinite(level)) level = 1.0;
        // SDL_mixer's scale ends at 128, so a level of 0.5 becomes 64.
        const int wanted = static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(level, 0.0, 1.0)));
        if (wanted == volume) return;
        Mix_Volume(-1, wanted);
        volume = wanted;
    }

    // True while the channel last given to this voice still sounds its clip for it.
    bool stillSounding(const AudioSource* key, const Voice& voice) const {
        // The test for a channel comes first because -1 must not index the table. The owner and
        // chunk checks catch a channel that has since been given to another source or clip.
        return voice.channel >= 0 && channelOwners[static_cast<std::size_t>(voice.channel)] == key &&
               Mix_Playing(voice.channel) && Mix_GetChunk(voice.channel) == voice.chunk;
    }

    void silence(const AudioSource* key, Voice& voice) {
        // Halts only a channel that is still this voice's own, so a sound another source started
        // there goes on.
        if (stillSounding(key, voice)) Mix_HaltChannel(voice.channel);
        release(key, voice);
    }

    void release(const AudioSource* key, Voice& voice) {
        if (voice.channel >= 0 && channelOwners[static_cast<std::size_t>(voice.channel)] == key)
            channelOwners[static_cast<std::size_t>(voice.channel)] = nullptr;
        voice.channel = -1;
    }

    void start(const AudioSource& source, Voice& voice) {
        // A loop restarted must not ring twice; one-shots may overlap (quick steps).
        if (voice.looping) silence(&source, voice);
        Mix_Chunk* chunk = chunkFor(source.clip);
        if (!chunk) return;
        // The first -1 asks for any free channel; as loop count, -1 repeats without end and 0
        // plays once.
        const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
        if (channel < 0 || channel >= kMixChannels) {
            Log::debug(cat("Audio: every channel busy, \"", source.clip, "\" skipped"));
            return;
        }
        channelOwners[static_cast<std::size_t>(channel)] = &source;
        // The voice keeps only its newest channel. An earlier one-shot of the same source plays to
        // its end and is no longer reached by silence().
        voice.channel = channel;
        voice.chunk = chunk;
        voice.looping = source.loop;
    }

    void follow(const AudioSource& source, Voice& voice) {
        // Inactive or disabled sources are silent, as is one whose object is hidden.
        const bool audible = source.isActiveAndEnabled();
        // Several plays between two looks start one sound: going from 2 to 5 starts it once. The
        // count is taken over even when the source is not audible, so a play made while hidden is
        // not heard when it is shown.
        if (source.playCount > voice.lastPlayCount) {
            voice.lastPlayCount = source.playCount;
            if (audible && source.playing) start(source, voice);
        } else if (!source.playing || !audible) {
            silence(&source, voice);
        }
    }

    void look(const Device& device) {
        ++looks;
        // Inactive ones too: their memory must survive a hide, or a show would replay them.
        for (AudioSource* source : device.findComponents<AudioSource>(true)) {
            // A new voice starts at count 0, so a source that was played before its first look is
            // still heard.
            auto [it, added] = voices.try_emplace(source);
            Voice& voice = it->second;
            // Play counts only grow: a smaller one is a new source at a freed address.
            if (!added && source->playCount < voice.lastPlayCount) {
                silence(source, voice);
                // Back at count 0, the new source's plays register again: with 5 remembered and 1
                // found, 1 would never exceed 5.
                voice = Voice{};
            }
            voice.seenInLook = looks;
            follow(*source, voice);
        }
        forgetVanished();
    }

    // A destroyed source stops its sound, and its address may be reused by another.
    void forgetVanished() {
        for (auto it = voices.begin(); it != voices.end();) {
            // Voices stamped in this look belong to sources that still exist; the others were not
            // found on the device.
            if (it->second.seenInLook == looks) {
                ++it;
                continue;
            }
            silence(it->first, it->second);
            it = voices.erase(it);
        }
    }
};

AudioOutput::AudioOutput() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
AudioOutput::~AudioOutput() = default;

bool AudioOutput::open() {
    if (impl_->open) return true;
    // Each failure below undoes the steps before it, so open() can be called again later.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info(cat("Audio: no sound device (", SDL_GetError(), "); playing silent"));
        return false;
    }
    if (Mix_OpenAudio(SoundBank::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        Log::info(cat("Audio: no sound device (", Mix_GetError(), "); playing silent"));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Set before the clips are built, because close() does nothing while it is false and has to
    // clean up if buildClips() fails.
    impl_->open = true;
    Mix_AllocateChannels(kMixChannels);
    if (!impl_->buildClips()) {
        Log::info(cat("Audio: the sound device refused our clips (", Mix_GetError(), "); playing silent"));
        impl_->close();
        return false;
    }
    impl_->volume = -1;
    return true;
}

void AudioOutput::update(const Device& device) {
    if (!impl_->open) return;
    // Volume comes first, so a sound started in this look already plays at the current level.
    impl_->applyVolume(device);
    impl_->look(device);
}

}  // namespace platform

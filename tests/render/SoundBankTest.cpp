/*
 * Checks the game's sound clips as raw 16-bit samples, then the output that plays them. The
 * SoundBankTest cases need no audio device: they hold length, loudness and end points against a
 * table of expected clips. The AudioOutputTest cases share a small scene with three sources; they
 * call play or stop on these, then frame(), which steps the device and lets the output catch up.
 * Nothing can be heard, so the output is judged by the log lines it causes. The driver is chosen
 * through an environment variable, which has to be set before open().
 */
#include "platform/render/SoundBank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AudioMixer.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/render/AudioOutput.hpp"

using platform::AudioMixer;
using platform::AudioOutput;
using platform::AudioSource;
using platform::Device;
using platform::Log;
using platform::LogLevel;
using platform::SceneObject;
using platform::SoundBank;

namespace {

struct ClipLength {
    const char* name;
    double seconds;
};

// The order counts as well as the names: the list built from this table is compared with
// clipNames() as a sequence.
const ClipLength kClips[] = {
    {"step", 0.060},    {"capture", 0.350},     {"home", 0.600},    {"star", 0.300},
    {"my_turn", 0.250}, {"other_turn", 0.150},  {"alarm", 0.200},   {"dice", 0.350},
    {"win", 1.200},     {"player_left", 0.400}, {"message", 0.120},
};

int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // Widened to int first, so that -32768 gives 32768, which 16 bits cannot hold.
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

double rmsOf(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

TEST(SoundBankTest, EveryGameClipHasItsLengthAndSitsAtMinusThreeDecibels) {
    const SoundBank bank;
    std::vector<std::string> expected;
    for (const ClipLength& clip : kClips) {
        SCOPED_TRACE(clip.name);
        expected.emplace_back(clip.name);
        const auto& samples = bank.samples(clip.name);
        // size() counts the samples of all channels together, hence the second division. The cast
        // comes first so that neither division drops its fraction.
        const double seconds = static_cast<double>(samples.size()) / SoundBank::kSampleRate / SoundBank::kChannels;
        EXPECT_NEAR(seconds, clip.seconds, clip.seconds * 0.1);
        // Normalised to -3 dBFS: audible, and never touching full scale.
        const int peak = peakOf(samples);
        EXPECT_LT(peak, 32767);
        // -3 dB is a factor of 10^(-3/20), about 0.70795, and 0.70795 x 32767 gives 23197.
        EXPECT_NEAR(peak, 23197, 50);
        EXPECT_GT(rmsOf(samples), 1000.0);
        // Ends faded out, so stopping (or looping) makes no click.
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 2000);
    }
    EXPECT_EQ(SoundBank::clipNames(), expected);
}

TEST(SoundBankTest, AlarmLoopsWithoutAClickAtTheSeam) {
    const SoundBank bank;
    const auto& alarm = bank.samples("alarm");
    ASSERT_FALSE(alarm.empty());
    // A loop puts the last sample right before the first, so the jump between these two is what
    // would be heard at the seam.
    EXPECT_LT(std::abs(alarm.front() - alarm.back()), 500);
}

TEST(SoundBankTest, TwoBanksHoldTheSameSamplesAndUnknownClipsAreEmpty) {
    const SoundBank first;
    const SoundBank second;
    for (const std::string& name : SoundBank::clipNames()) EXPECT_EQ(first.samples(name), second.samples(name)) << name;
    EXPECT_TRUE(first.samples("").empty());
    // Differs from "step" only by its capital, so the lookup has to be case-sensitive.
    EXPECT_TRUE(first.samples("Step").empty());
    EXPECT_TRUE(first.samples("fanfare").empty());
}

namespace {

// Runs with SDL's dummy driver: it mixes in real time on a thread but plays nothing.
class AudioOutputTest : public ::testing::Test {
public:
    AudioOutputTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sink captures `this`, so the destructor has to take it out of the log before the
        // fixture's members go.
        sink = Log::addSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warn) warnings.emplace_back(message);
        });
        device.build([&] {
            SceneObject& root = device.createRoot("GameScene");
            clock = &root.addChild("Clock").addComponent<AudioSource>("alarm");
            clock->loop = true;
            pawn = &root.addChild("Pawn").addComponent<AudioSource>("step");
            hidden = &root.addChild("Hidden").addComponent<AudioSource>("win");
        });
        hidden->object().setActive(false);
    }
    ~AudioOutputTest() override { Log::removeSink(sink); }

    void frame() {
        // The step goes first, so the output sees the scene as this frame left it.
        device.step();
        output.update(device);
    }

    Device device;
    AudioOutput output;
    AudioSource* clock = nullptr;
    AudioSource* pawn = nullptr;
    AudioSource* hidden = nullptr;
    std::vector<std::string> warnings;
    int sink = 0;
};

}  // namespace

TEST_F(AudioOutputTest, WithoutASoundDeviceOpenSaysSoOnceAndTheGameRunsSilent) {
    // Replaces the dummy driver picked by the constructor, which still works because nothing has
    // opened the output yet.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    const LogLevel level = Log::level();
    Log::setLevel(LogLevel::Info);
    std::vector<std::string> infos;
    const int infoSink = Log::addSink([&](LogLevel l, std::string_view, std::string_view message) {
        if (l == LogLevel::Info) infos.emplace_back(message);
    });
    pawn->play();
    output.update(device);  // before open: nothing to play through
    EXPECT_FALSE(output.open());
    clock->play();
    frame();
    // Removed before the first ASSERT: a failing one returns at once and would leave the log with
    // a sink that refers to dead locals.
    Log::removeSink(infoSink);
    Log::setLevel(level);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("no sound device"), std::string::npos) << infos[0];
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioOutputTest, FollowsPlaysStopsVolumeAndDestroyedSources) {
    // The result is kept but not required to be true, so the rest of the test runs with or without
    // a device.
    const bool opened = output.open();
    EXPECT_EQ(output.open(), opened);  // a second open is harmless
    device.service<AudioMixer>().volume = 0.5f;

    clock->play();
    pawn->play();
    hidden->play();
    frame();
    for (int i = 0; i < 30; ++i) {  // more one-shots than channels
        pawn->play();
        frame();
    }
    clock->stop();
    frame();
    clock->play();
    clock->play();
    frame();
    device.service<AudioMixer>().volume = 0;
    frame();

    // The looping alarm's object goes away while it rings; then a new source appears.
    device.destroy(clock->object());
    // From here on `clock` must be treated as dangling, since its object was destroyed.
    frame();
    frame();
    device.build([&] {
        auto& fresh = device.findPath("GameScene")->addChild("Fresh").addComponent<AudioSource>("message");
        fresh.play();
    });
    frame();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioOutputTest, UnknownClipIsReportedOnceAndStaysSilent) {
    if (!output.open()) GTEST_SKIP() << "no audio device here";
    pawn->clip = "fanfare";
    for (int i = 0; i < 3; ++i) {
        pawn->play();
        frame();
    }
    // Three plays in three frames may add only one warning between them.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("fanfare"), std::string::npos);
}

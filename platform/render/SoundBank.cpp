/*
 * Builds short mono clips by adding decaying tones and filtered noise into a buffer of doubles,
 * then scaling the sum to 16-bit samples. A recipe function sizes its buffer first, and addNote
 * and addNoise mix into it; they only add, so layers may overlap freely. normalised then brings
 * the finished buffer to a common peak, so a recipe's amplitudes set the balance within its clip,
 * not its loudness against other clips. The table kRecipes ties names to recipes, and its order is
 * the index shared by clips_ and clipNames().
 */
#include "platform/render/SoundBank.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundBank::kSampleRate;
// -3 dBFS leaves headroom for several clips mixed at once.
constexpr double kPeak = 32767.0 * 0.70794578;

using Signal = std::vector<double>;

// Rounds to the nearest sample, so 0.060 s gives 2646. Seconds must not be negative, as the result
// is unsigned.
std::size_t sampleCount(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

enum class Wave { Sine, Triangle, Square };

// One cycle of the wave at `phase` in [0, 1). The square is built from its first odd harmonics below Nyquist:
// a naive square would alias into a harsh buzz.
double waveAt(Wave wave, double phase, double frequency) {
    // Sine starts at 0 but the triangle starts at -1 and peaks at phase 0.5; the attack, which
    // begins at zero volume, hides that jump.
    switch (wave) {
        case Wave::Sine: return std::sin(2 * kPi * phase);
        case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Square: {
            double sum = 0;
            // At 880 Hz all five harmonics (1, 3, 5, 7, 9) fit below 22050 Hz. At 3000 Hz the
            // ninth would be 27000 Hz, so the sum would stop at the seventh.
            for (int k = 1; k <= 9 && k * frequency < kRate / 2; k += 2) sum += std::sin(2 * kPi * k * phase) / k;
            // The factor 4 / pi belongs to the Fourier series of a square wave and brings its flat
            // parts close to +1 and -1.
            return sum * 4 / kPi;
        }
    }
    return 0;
}

// Linear attack, then exponential decay with time constant `decay`.
double envelope(double t, double attack, double decay) {
    // Both branches meet at 1 when t equals attack, so the volume has no step there. An attack of
    // 0 skips this branch and its division; decay must not be 0.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Short linear fade at the end of a note so it never stops on a click.
double release(std::size_t i, std::size_t length) {
    // The fade lasts about 5 ms, but a very short note gives up only about a quarter of its length
    // to it. The + 1 keeps the divisor below above zero.
    const std::size_t fade = std::min<std::size_t>(sampleCount(0.005), length / 4 + 1);
    // Callers keep i below length, so left is at least 1 and the last sample is played at 1 / fade
    // of its volume.
    const std::size_t left = length - i;
    return left >= fade ? 1.0 : static_cast<double>(left) / static_cast<double>(fade);
}

// Times are in seconds and frequencies in Hz. Recipes fill this with designated initialisers:
// fields they leave out keep these defaults, and the ones they name must follow the declaration
// order here.
struct Note {
    double start = 0;
    double length = 0.1;
    double frequency = 440;
    double glideTo = 0;    // 0: no glide; else the frequency reached after `glideTime`
    double glideTime = 0;  // 0: over the whole note
    double amplitude = 0.5;
    double attack = 0.003;
    double decay = 0.05;
    Wave wave = Wave::Sine;
};

double noteFrequency(const Note& note, double t) {
    if (note.glideTo <= 0) return note.frequency;
    const double span = note.glideTime > 0 ? note.glideTime : note.length;
    const double progress = std::min(t / span, 1.0);
    // The glide moves by equal ratios in equal times, which the ear hears as an even slide. From
    // 420 to 110 Hz over 0.3 s it passes about 215 Hz at 0.15 s, not the arithmetic middle of 265.
    // After the glide time the pitch stays at glideTo.
    return note.frequency * std::pow(note.glideTo / note.frequency, progress);
}

void addNote(Signal& signal, const Note& note) {
    const std::size_t first = sampleCount(note.start);
    // Cuts the note at the end of the buffer. The inner min keeps the unsigned subtraction from
    // wrapping when the note starts past the end; its length is then 0. The release uses this cut
    // length, so a shortened note still fades out.
    const std::size_t length = std::min(sampleCount(note.length), signal.size() - std::min(first, signal.size()));
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double frequency = noteFrequency(note, t);
        signal[first + i] += note.amplitude * envelope(t, note.attack, note.decay) * release(i, length) *
                             waveAt(note.wave, phase, frequency);
        // The phase is summed sample by sample rather than computed as t * frequency, which would
        // jump about while the pitch glides. At 441 Hz each sample adds 0.01 of a cycle.
        phase += frequency / kRate;
        // Keeps the phase in [0, 1), the range the triangle formula needs.
        phase -= std::floor(phase);
    }
}

// xorshift32: tiny, and its sequence does not depend on the standard library.
class NoiseSource {
public:
    // A state of zero would stay zero through every shift and xor, so seed 0 is replaced by a
    // fixed non-zero value.
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {  // in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }
    double unit() { return (next() + 1) / 2; }  // in [0, 1)

private:
    std::uint32_t state_;
};

// A band of noise with the same envelope as a note. The seed picks the hiss: equal seeds give
// equal noise.
struct Burst {
    double start = 0;
    double length = 0.05;
    double amplitude = 0.3;
    double attack = 0.0005;
    double decay = 0.01;
    double lowpassHz = 8000;  // one-pole filters: enough to colour a hiss into a knock
    double highpassHz = 100;
    std::uint32_t seed = 1;
};

// The share of the remaining distance a filter state moves per sample, between 0 and 1 for a
// positive cutoff. About 0.014 at 100 Hz (slow to follow) and 0.68 at 8000 Hz.
double onePoleCoefficient(double cutoffHz) { return 1 - std::exp(-2 * kPi * cutoffHz / kRate); }

void addNoise(Signal& signal, const Burst& burst) {
    NoiseSource noise(burst.seed);
    const double low = onePoleCoefficient(burst.lowpassHz);
    const double high = onePoleCoefficient(burst.highpassHz);
    double lowState = 0;
    double highState = 0;
    const std::size_t first = sampleCount(burst.start);
    const std::size_t length = std::min(sampleCount(burst.length), signal.size() - std::min(first, signal.size()));
    for (std::size_t i = 0; i < length; ++i) {
        // The first filter smooths the raw noise. The second follows only the slow part of that
        // result, and subtracting it below leaves the band between the two cutoffs, so highpassHz
        // should be the lower one.
        lowState += low * (noise.next() - lowState);
        highState += high * (lowState - highState);
        const double t = static_cast<double>(i) / kRate;
        signal[first + i] +=
            burst.amplitude * envelope(t, burst.attack, burst.decay) * release(i, length) * (lowState - highState);
    }
}

std::vector<std::int16_t> normalised(const Signal& signal) {
    double peak = 0;
    for (double s : signal) peak = std::max(peak, std::abs(s));
    std::vector<std::int16_t> out(signal.size());
    // A silent signal stays all zeros; without this exit the gain would divide by zero.
    if (peak <= 0) return out;
    // The loudest sample lands at about 23197, whether the summed layers peaked at 0.5 or at 2.
    const double gain = kPeak / peak;
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(signal[i] * gain, -32767.0, 32767.0)));
    return out;
}

// Equal-tempered pitches used below.
constexpr double kG4 = 392.00, kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kC6 = 1046.50;

// A low tap that drops slightly in pitch, with a quieter, faster-dying tone and a noise knock for
// its edge.
Signal step() {
    Signal s(sampleCount(0.060));
    addNote(s,
            {.length = 0.060, .frequency = 1250, .glideTo = 900, .amplitude = 0.6, .attack = 0.0008, .decay = 0.008});
    addNote(s, {.length = 0.030,
                .frequency = 2500,
                .amplitude = 0.15,
                .attack = 0.0005,
                .decay = 0.004,
                .wave = Wave::Triangle});
    addNoise(s, {.length = 0.030, .amplitude = 0.6, .decay = 0.004, .lowpassHz = 4000, .highpassHz = 800, .seed = 11});
    return s;
}

Signal capture() {
    Signal s(sampleCount(0.350));
    // Both tones reach their lowest pitch at 0.3 s and hold it for the last 50 ms.
    addNote(s, {.length = 0.350, .frequency = 420, .glideTo = 110, .glideTime = 0.3, .amplitude = 0.8, .decay = 0.12});
    addNote(s, {.length = 0.350,
                .frequency = 210,
                .glideTo = 70,
                .glideTime = 0.3,
                .amplitude = 0.3,
                .decay = 0.1,
                .wave = Wave::Triangle});
    addNoise(s, {.length = 0.150,
                 .amplitude = 0.7,
                 .attack = 0.001,
                 .decay = 0.04,
                 .lowpassHz = 2500,
                 .highpassHz = 150,
                 .seed = 23});
    return s;
}

Signal home() {
    Signal s(sampleCount(0.600));
    const double pitches[] = {kC5, kE5, kG5, kC6};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.1 * i;
        // The last note decays half as fast as the others, so the rising run ends on a ringing
        // note.
        const double decay = i == 3 ? 0.18 : 0.09;
        addNote(s, {.start = start,
                    .length = 0.6 - start,
                    .frequency = pitches[i],
                    .amplitude = 0.45,
                    .attack = 0.004,
                    .decay = decay,
                    .wave = Wave::Triangle});
        // A quiet sine one octave up brightens the start of each note, then dies sooner than the
        // note itself.
        addNote(s, {.start = start,
                    .length = 0.6 - start,
                    .frequency = 2 * pitches[i],
                    .amplitude = 0.15,
                    .attack = 0.004,
                    .decay = decay * 0.7});
    }
    return s;
}

Signal star() {
    Signal s(sampleCount(0.300));
    const double pitches[] = {2093.0, 2637.0, 3136.0, 3951.1, 4186.0};
    for (int i = 0; i < 5; ++i) {
        // Notes start 30 ms apart and all last to the end of the clip, so they pile up into a
        // shimmer instead of a clear tune.
        const double start = 0.03 * i;
        addNote(s, {.start = start,
                    .length = 0.3 - start,
                    .frequency = pitches[i],
                    .amplitude = 0.35,
                    .attack = 0.002,
                    .decay = 0.06});
    }
    addNoise(s, {.length = 0.2,
                 .amplitude = 0.08,
                 .attack = 0.01,
                 .decay = 0.05,
                 .lowpassHz = 12000,
                 .highpassHz = 5000,
                 .seed = 37});
    return s;
}

Signal myTurn() {
    Signal s(sampleCount(0.250));
    // Two rising notes; the first still rings when the second enters at 90 ms.
    for (auto [start, pitch] : {std::pair{0.0, kG5}, std::pair{0.09, kC6}}) {
        addNote(s, {.start = start, .length = 0.25 - start, .frequency = pitch, .amplitude = 0.5, .decay = 0.07});
        addNote(s, {.start = start,
                    .length = 0.25 - start,
                    .frequency = pitch,
                    .amplitude = 0.2,
                    .decay = 0.05,
                    .wave = Wave::Triangle});
    }
    return s;
}

Signal otherTurn() {
    Signal s(sampleCount(0.150));
    // The 12 ms attack is longer than in the other recipes and gives a soft start, with no click.
    addNote(s, {.length = 0.150, .frequency = 220, .amplitude = 0.6, .attack = 0.012, .decay = 0.05});
    addNote(s, {.length = 0.150, .frequency = 440, .amplitude = 0.1, .attack = 0.012, .decay = 0.03});
    return s;
}

// Loops seamlessly: the beep sits in the first 80 ms and the rest is silence.
Signal alarm() {
    Signal s(sampleCount(0.200));
    // Of the 8820 samples the first 3528 sound. The envelope starts from zero and the release ends
    // the beep, so neither the silence nor the loop point brings a jump.
    addNote(
        s,
        {.length = 0.080, .frequency = 880, .amplitude = 0.25, .attack = 0.002, .decay = 0.05, .wave = Wave::Square});
    addNote(s, {.length = 0.080, .frequency = 1760, .amplitude = 0.2, .attack = 0.002, .decay = 0.02});
    addNoise(s, {.length = 0.015, .amplitude = 0.2, .decay = 0.003, .lowpassHz = 6000, .highpassHz = 1500, .seed = 41});
    return s;
}

// Clicks come thick at first and thin out, as a die settles.
Signal dice() {
    Signal s(sampleCount(0.350));
    NoiseSource random(53);
    std::uint32_t seed = 100;
    // The step at the bottom is at least 27 ms, so the loop ends. Stopping before 0.32 s leaves
    // room for the last 30 ms click.
    for (double t = 0; t < 0.32;) {
        // Falls from 1 to about 0.29 over the loop and never reaches zero, so late clicks are
        // faint but present.
        const double fade = 1 - t / 0.45;
        // Each pass draws three numbers in a fixed order: volume, pitch, gap. Adding or moving a
        // draw changes the rest of the clip.
        const double amplitude = (0.4 + 0.4 * random.unit()) * fade;
        addNote(s, {.start = t,
                    .length = 0.03,
                    .frequency = 1800 + 2000 * random.unit(),
                    .amplitude = amplitude,
                    .attack = 0.0003,
                    .decay = 0.004});
        // A new seed per click keeps the knocks from sounding like copies of one another.
        addNoise(s, {.start = t,
                     .length = 0.02,
                     .amplitude = amplitude * 0.8,
                     .attack = 0.0003,
                     .decay = 0.003,
                     .lowpassHz = 7000,
                     .highpassHz = 1500,
                     .seed = ++seed});
        // The gap is 27 to 57 ms at the start and about 53 to 134 ms near t = 0.3.
        t += 0.012 + (0.015 + 0.03 * random.unit()) * (1 + 2 * t / 0.35);
    }
    return s;
}

Signal win() {
    Signal s(sampleCount(1.200));
    // Layers a quiet square for the edge over a stronger triangle for the body, both at the same
    // pitch.
    auto brass = [&](double start, double length, double pitch, double decay) {
        addNote(s, {.start = start,
                    .length = length,
                    .frequency = pitch,
                    .amplitude = 0.12,
                    .attack = 0.01,
                    .decay = decay,
                    .wave = Wave::Square});
        addNote(s, {.start = start,
                    .length = length,
                    .frequency = pitch,
                    .amplitude = 0.35,
                    .attack = 0.008,
                    .decay = decay,
                    .wave = Wave::Triangle});
    };
    // The three lead-in notes start 120 ms apart but last 140 ms, so each overlaps the next by 20
    // ms and the line has no gaps.
    brass(0.00, 0.14, kG4, 0.2);
    brass(0.12, 0.14, kC5, 0.2);
    brass(0.24, 0.14, kE5, 0.2);
    // The closing chord fills the clip exactly: 0.36 + 0.84 = 1.2 s.
    for (double pitch : {kC5, kE5, kG5, kC6}) brass(0.36, 0.84, pitch, 0.35);
    return s;
}

Signal playerLeft() {
    Signal s(sampleCount(0.400));
    // The pitch falls from the first note to the second, and the second decays more slowly to
    // close the phrase.
    for (auto [start, pitch, decay] : {std::tuple{0.0, kD5, 0.08}, std::tuple{0.17, kG4, 0.12}}) {
        addNote(s, {.start = start,
                    .length = 0.4 - start,
                    .frequency = pitch,
                    .amplitude = 0.5,
                    .attack = 0.003,
                    .decay = decay});
        addNote(s, {.start = start,
                    .length = 0.4 - start,
                    .frequency = 2 * pitch,
                    .amplitude = 0.15,
                    .attack = 0.003,
                    .decay = decay / 2});
        addNote(s, {.start = start,
                    .length = 0.4 - start,
                    .frequency = pitch,
                    .amplitude = 0.2,
                    .attack = 0.003,
                    .decay = decay,
                    .wave = Wave::Triangle});
    }
    return s;
}

Signal message() {
    Signal s(sampleCount(0.120));
    // The rise takes 50 ms, by which time the volume is down to about 15%, so the end of the slide
    // is heard only faintly.
    addNote(s, {.length = 0.120,
                .frequency = 350,
                .glideTo = 1100,
                .glideTime = 0.05,
                .amplitude = 0.7,
                .attack = 0.002,
                .decay = 0.025});
    addNoise(s, {.length = 0.01, .amplitude = 0.15, .decay = 0.003, .lowpassHz = 3000, .highpassHz = 300, .seed = 67});
    return s;
}

struct Recipe {
    const char* name;
    Signal (*make)();
};

// To add a clip, add its row here; the constructor and clipNames() both walk this table in order.
const Recipe kRecipes[] = {
    {"step", step},      {"capture", capture},        {"home", home},       {"star", star},
    {"my_turn", myTurn}, {"other_turn", otherTurn},   {"alarm", alarm},     {"dice", dice},
    {"win", win},        {"player_left", playerLeft}, {"message", message},
};

}  // namespace

// All clips are made here, up front, so samples() only looks them up. Each new bank repeats the
// whole synthesis.
SoundBank::SoundBank() {
    clips_.reserve(std::size(kRecipes));
    for (const Recipe& recipe : kRecipes) clips_.push_back(normalised(recipe.make()));
}

// The reference for a known clip points into this bank and lasts only as long as it does. An
// unknown name gets a static empty vector instead.
const std::vector<std::int16_t>& SoundBank::samples(std::string_view clip) const {
    static const std::vector<std::int16_t> none;
    const auto& names = clipNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == clip) return clips_[i];
    return none;
}

// Built from the table on the first call and shared by all banks, so it needs no bank to exist.
const std::vector<std::string>& SoundBank::clipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& recipe : kRecipes) out.emplace_back(recipe.name);
        return out;
    }();
    return names;
}

}  // namespace platform

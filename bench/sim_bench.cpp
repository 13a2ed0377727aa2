// sim_bench: how many whole four-seat Classic matches per second of wall time, on one core,
// the headless scene simulator and the rules core alone (`--kind rules`) play, against a bare
// rules loop that plays the same rules with the same move score and dice but no joints, no
// square lists, no scenes, coroutines or virtual clock. The ratios show what the core costs
// over the bare rules and what the scene costs over both.
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "apps/sim/Simulator.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"

namespace {

constexpr std::uint64_t kSeed = 20240601;
constexpr int kDefaultSimulatorMatches = 200;
constexpr int kBareMatches = 5000;
constexpr int kCoreMatches = 2000;
constexpr int kMaxMatches = 1000000;

// ---- the bare rules loop ----

constexpr int kSeats = 4;
constexpr int kPawns = 4;
constexpr int kTrackSquares = 52;
constexpr int kSeatOffset = 13;
constexpr int kLastTrackIndex = 50;  // path indexes 51..56 are the seat's own home column
constexpr int kHomeIndex = 56;
constexpr int kYard = -1;
constexpr int kSeatsToFinish = kSeats - 1;

class BareMatch {
public:
    explicit BareMatch(std::uint64_t seed) : random_(seed) {
        for (auto& seat : pawns_) seat.fill(kYard);
    }

    // Plays until three seats have every pawn home; answers the number of seat turns.
    int play() {
        int turns = 0;
        int finished = 0;
        for (int seat = 0; finished < kSeatsToFinish; seat = (seat + 1) % kSeats) {
            if (home_[seat] == kPawns) continue;
            ++turns;
            playTurn(seat);
            if (home_[seat] == kPawns) ++finished;
        }
        return turns;
    }

private:
    // The computer's dice script as the default bot difficulty draws it: uniform 1..6, and a
    // third six in a row becomes 1..5.
    int roll() {
        int value = random_.range(1, 7);
        if (value == 6) {
            if (scriptSixes_ == 2) {
                value = random_.range(1, 6);
                scriptSixes_ = 1;  // the script counts the replaced value as the first of a new run
            } else {
                ++scriptSixes_;
            }
        } else {
            scriptSixes_ = 0;
        }
        return value;
    }

    static int trackSquare(int seat, int index) {
        if (index < 0 || index > kLastTrackIndex) return -1;
        return (kSeatOffset * seat + index) % kTrackSquares;
    }

    static bool isProtected(int seat, int index) {
        const int square = trackSquare(seat, index);
        if (square < 0) return true;  // home column and home
        return square % kSeatOffset == 0 || square % kSeatOffset == 8;
    }

    bool opponentOn(int seat, int index) const {
        const int square = trackSquare(seat, index);
        if (square < 0) return false;  // nobody else walks this seat's home column
        for (int other = 0; other < kSeats; ++other) {
            if (other == seat) continue;
            for (int at : pawns_[other])
                if (trackSquare(other, at) == square) return true;
        }
        return false;
    }

    bool opponentBehind(int seat, int index) const {
        for (int i = index - 1; i >= index - 6; --i)
            if (i >= 0 && opponentOn(seat, i)) return true;
        return false;
    }

    bool canMove(int seat, int pawn, int steps) const {
        const int at = pawns_[seat][pawn];
        if (at == kYard) return steps == 6;
        return at != kHomeIndex && at + steps <= kHomeIndex;
    }

    int moveScore(int seat, int pawn, int steps) const {
        const int at = pawns_[seat][pawn];
        if (at == kYard) return steps == 6 ? 800 : 0;
        const int destination = at + steps;
        if (destination == kHomeIndex) return 1000;
        if (opponentOn(seat, destination)) return 900;
        if (!isProtected(seat, at)) {
            if (opponentBehind(seat, at)) return 700;
            if (isProtected(seat, destination)) return 600;
            if (opponentBehind(seat, destination)) return -100;
            return 500;
        }
        if (opponentBehind(seat, destination)) return -200;
        return 400;
    }

    // Answers the pawn to move, or -1 when none can; the first of the best scores wins.
    int choosePawn(int seat, int steps) const {
        int best = -1;
        int bestScore = 0;
        for (int pawn = 0; pawn < kPawns; ++pawn) {
            if (!canMove(seat, pawn, steps)) continue;
            const int score = moveScore(seat, pawn, steps);
            if (best < 0 || score > bestScore) {
                best = pawn;
                bestScore = score;
            }
        }
        return best;
    }

    // Sends every lone opponent on the square to its yard; answers whether any went.
    bool captureOn(int seat, int index) {
        if (isProtected(seat, index)) return false;
        const int square = trackSquare(seat, index);
        bool captured = false;
        for (int other = 0; other < kSeats; ++other) {
            if (other == seat) continue;
            int count = 0;
            int lone = -1;
            for (int pawn = 0; pawn < kPawns; ++pawn)
                if (trackSquare(other, pawns_[other][pawn]) == square) {
                    ++count;
                    lone = pawn;
                }
            if (count == 1) {
                pawns_[other][lone] = kYard;
                captured = true;
            }
        }
        return captured;
    }

    void playTurn(int seat) {
        int sixes = 0;
        for (;;) {
            const int steps = roll();
            if (steps == 6 && ++sixes == 3) return;
            const int pawn = choosePawn(seat, steps);
            if (pawn < 0) return;
            int& at = pawns_[seat][pawn];
            at = at == kYard ? 0 : at + steps;
            bool again = steps == 6;
            if (captureOn(seat, at)) again = true;
            if (at == kHomeIndex) {
                if (++home_[seat] == kPawns) return;  // the seat's race is over
                again = true;
            }
            if (!again) return;
        }
    }

    platform::Random random_;
    std::array<std::array<int, kPawns>, kSeats> pawns_{};
    std::array<int, kSeats> home_{};
    int scriptSixes_ = 0;
};

struct Rate {
    int matches = 0;
    long long turns = 0;
    double seconds = 0;

    double perSecond() const { return seconds > 0 ? matches / seconds : 0.0; }
    double meanTurns() const { return matches > 0 ? static_cast<double>(turns) / matches : 0.0; }
};

Rate runBare(int matches) {
    Rate rate;
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < matches; ++m) {
        BareMatch match(kSeed + static_cast<std::uint64_t>(m));
        rate.turns += match.play();
        ++rate.matches;
    }
    rate.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rate;
}

// ---- the real simulator ----

struct SimulatorRate {
    Rate rate;
    int stuck = 0;
};

SimulatorRate runSimulator(apps::SimKind kind, int matches) {
    apps::SimOptions options;
    options.mode = match::MyGameMode::Classic;
    options.players = 4;
    options.kind = kind;
    options.matches = matches;
    options.seed = kSeed;
    const auto summary = apps::Simulator(options).run(nullptr);
    return {{summary.matches, summary.turns, summary.wallSeconds}, summary.stuck};
}

// ---- the command line ----

std::optional<int> parseMatches(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < 1 || value > kMaxMatches) return std::nullopt;
    return value;
}

std::optional<int> simulatorMatches(int argc, char** argv) {
    int matches = kDefaultSimulatorMatches;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--matches" || i + 1 >= argc) {
            std::fprintf(stderr, "sim_bench: usage: sim_bench [--matches N]\n");
            return std::nullopt;
        }
        const auto parsed = parseMatches(argv[++i]);
        if (!parsed) {
            std::fprintf(stderr, "sim_bench: --matches must be a whole number from 1 to %d\n", kMaxMatches);
            return std::nullopt;
        }
        matches = *parsed;
    }
    return matches;
}

}  // namespace

int main(int argc, char** argv) {
    const auto matches = simulatorMatches(argc, argv);
    if (!matches) return 2;
    // The game's own log would time the terminal, not the match.
    platform::Log::setLevel(platform::LogLevel::Error);

    const SimulatorRate simulator = runSimulator(apps::SimKind::Computer, *matches);
    const SimulatorRate core = runSimulator(apps::SimKind::Rules, kCoreMatches);
    const Rate bare = runBare(kBareMatches);

    auto ratio = [](const Rate& a, const Rate& b) { return b.perSecond() > 0 ? a.perSecond() / b.perSecond() : 0.0; };
    std::printf("scene simulator: %.1f matches/s (mean %.1f turns)\n", simulator.rate.perSecond(),
                simulator.rate.meanTurns());
    if (simulator.stuck > 0) std::printf("simulator matches stopped at the time limit: %d\n", simulator.stuck);
    std::printf("rules core (--kind rules): %.1f matches/s (mean %.1f turns)\n", core.rate.perSecond(),
                core.rate.meanTurns());
    std::printf("bare rules loop: %.1f matches/s (mean %.1f turns)\n", bare.perSecond(), bare.meanTurns());
    std::printf("ratio scene / bare: %.3f (target 0.1)\n", ratio(simulator.rate, bare));
    std::printf("ratio core / bare: %.3f (target 0.5)\n", ratio(core.rate, bare));
    std::printf("ratio scene / core: %.3f\n", ratio(simulator.rate, core.rate));
    return simulator.stuck == 0 && core.stuck == 0 ? 0 : 1;
}

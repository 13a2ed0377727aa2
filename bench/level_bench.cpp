// level_bench: how long a computer seat of each level takes to choose its move, on one core,
// beside the move score (Normal) timed on the same positions in the same run. The positions
// are every real choice (two or more different moves) met in matches of every rule set and
// both sizes, played on the rules core with fair dice; each level chooses on each position.
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "match/rules/ComputerLevel.hpp"
#include "match/rules/MatchDice.hpp"
#include "platform/Random.hpp"

namespace {

namespace rules = match::rules;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultMatches = 20;  // per rule set and size
constexpr int kMaxMatches = 10000;
// Bounds the roll loop in collect, so a match that reaches no end of its own is cut there; the
// positions gathered up to then are kept.
constexpr int kMaxRolls = 20000;

// A snapshot of one decision before its move is made. It holds its own board, because collect goes
// on changing the match's board after storing it.
struct Position {
    rules::Board board;
    int seat = 0;
    int roll = 0;
    rules::PawnList movable;
};

// Pins the bench to the last core it may use, so each figure is one core's; answers it.
int pinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    // Goes down from the highest core number and stops at the first one the process may use. A -1
    // means the pin failed; main still runs the bench and prints that -1 as the core.
    for (int core = CPU_SETSIZE - 1; core >= 0; --core) {
        if (!CPU_ISSET(core, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0 ? core : -1;
    }
    return -1;
}

// A real choice: the move score and a search might disagree.
bool isChoice(const rules::Board& board, int seat, const rules::PawnList& movable) {
    // The count is tested first, so forcedPawn is asked only when two or more pawns can move; a
    // negative answer from it means that no pawn is forced.
    return movable.count >= 2 && rules::forcedPawn(board, seat, movable) < 0;
}

// Every real choice of `matches` matches of this table, seats alternating Hard and Normal.
void collect(rules::Mode mode, int seats, int matches, std::vector<Position>& out) {
    for (int m = 0; m < matches; ++m) {
        rules::MatchSetup setup;
        setup.mode = mode;
        setup.seats = seats;
        rules::Board board = rules::Board::create(setup);
        rules::MatchDice dice(std::vector<rules::DiceKind>(static_cast<std::size_t>(seats), rules::DiceKind::Computer),
                              false);
        // The seed depends only on match number, mode and seat count, so a rerun starts each match
        // from the same seed: match 2 with four seats gives 2 * 7919 + 4 = 15842, plus 31 times
        // the mode's value. Dice and level choices share this generator, so a change in how many
        // numbers a level draws can alter the later rolls and the positions collected.
        platform::Random draws(static_cast<std::uint64_t>(m) * 7919u + static_cast<std::uint64_t>(mode) * 31u +
                               static_cast<std::uint64_t>(seats));
        for (int roll = 0; roll < kMaxRolls && board.turns.playing() > 1; ++roll) {
            const int seat = board.currentSeat;
            const int value = dice.roll(seat, draws);
            const rules::RollOutcome rolled = rules::resolveRoll(board, value);
            if (rolled.deadlocked) break;
            // Must come before apply, which moves the pawn on this same board; the levels are
            // timed on the position as the seat saw it.
            if (isChoice(board, seat, rolled.movable)) out.push_back({board, seat, value, rolled.movable});
            const auto level = seat % 2 == 0 ? rules::ComputerLevel::Hard : rules::ComputerLevel::Normal;
            const int pawn = rules::levelPawn(level, board, seat, value, rolled.movable, draws);
            // No pawn to move: the turn passes without apply, and the roll still counts towards
            // kMaxRolls.
            if (pawn < 0) {
                rules::beginTurn(board, board.turns.next(seat));
                continue;
            }
            const rules::Outcome o = rules::apply(board, {seat, pawn, value});
            if (o.matchOver || o.deadlocked) break;
            if (!o.extraRoll) rules::beginTurn(board, board.turns.next(seat));
        }
    }
}

struct Timing {
    double mean = 0;
    double p99 = 0;
    double worst = 0;
};

// Each call seeds its generator with 1, so every level starts from the same random state. The
// chosen pawns go into the checksum that main prints, which keeps the timed calls from being
// optimised away as unused work.
Timing timeLevel(rules::ComputerLevel level, const std::vector<Position>& positions, long& checksum) {
    std::vector<double> micros;
    micros.reserve(positions.size());
    platform::Random random(1);
    for (const auto& p : positions) {
        const auto start = Clock::now();
        const int pawn = rules::levelPawn(level, p.board, p.seat, p.roll, p.movable, random);
        // The clock is read before push_back runs, so storing the figure is not part of it.
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        checksum += pawn;
    }
    Timing t;
    // Without positions every figure stays 0; the division and back() below need at least one
    // time.
    if (micros.empty()) return t;
    for (const double m : micros) t.mean += m;
    t.mean /= static_cast<double>(micros.size());
    std::sort(micros.begin(), micros.end());
    // With 200 times the index is 198, the second slowest. Up to 100 times it is the last index,
    // so p99 equals the worst.
    t.p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    t.worst = micros.back();
    return t;
}

int parseMatches(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) != "--matches") continue;
        int n = 0;
        const std::string_view text = argv[i + 1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be a number: "20x" parses as 20 but leaves end at the x, so it is
        // refused. The -1 makes main exit with 2.
        if (error == std::errc{} && end == text.data() + text.size() && n >= 1 && n <= kMaxMatches) return n;
        std::fprintf(stderr, "level_bench: --matches must be 1 to %d\n", kMaxMatches);
        return -1;
    }
    return kDefaultMatches;
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = parseMatches(argc, argv);
    if (matches < 0) return 2;
    const int core = pinToOneCore();
    struct Table {
        rules::Mode mode;
        int seats;
        const char* name;
    };
    const Table tables[] = {{rules::Mode::Classic, 2, "Classic 2"}, {rules::Mode::Classic, 4, "Classic 4"},
                            {rules::Mode::Master, 2, "Master 2"},   {rules::Mode::Master, 4, "Master 4"},
                            {rules::Mode::Quick, 2, "Quick 2"},     {rules::Mode::Quick, 4, "Quick 4"}};
    std::printf("level_bench: each level's choice on every real choice of %d matches a table, on core %d\n", matches,
                core);
    std::printf("%-10s %9s  %-7s %10s %10s %10s %14s\n", "table", "positions", "level", "mean us", "p99 us", "worst us",
                "p99 / Normal");
    std::vector<Position> all;
    long checksum = 0;
    auto report = [&](const char* name, const std::vector<Position>& positions) {
        // Normal is timed first whatever its place in kComputerLevels, since each row divides by
        // its p99; its own row reuses these figures and so is not timed twice. A level at 500 us
        // against 20 us prints 25.0.
        const Timing base = timeLevel(rules::ComputerLevel::Normal, positions, checksum);
        for (const auto level : rules::kComputerLevels) {
            const Timing t = level == rules::ComputerLevel::Normal ? base : timeLevel(level, positions, checksum);
            std::printf("%-10s %9zu  %-7s %10.2f %10.2f %10.2f %14.1f\n", name, positions.size(),
                        rules::levelName(level), t.mean, t.p99, t.worst, base.p99 > 0 ? t.p99 / base.p99 : 0.0);
        }
    };
    for (const auto& table : tables) {
        std::vector<Position> positions;
        collect(table.mode, table.seats, matches, positions);
        report(table.name, positions);
        all.insert(all.end(), positions.begin(), positions.end());
    }
    // Times every level again over the pooled positions, as a p99 of the whole cannot be worked
    // out from the p99 of each table.
    report("all", all);
    std::printf("targets: p99 Hard under 2000 us, Expert under 10000 us (checksum %ld)\n", checksum);
    return 0;
}

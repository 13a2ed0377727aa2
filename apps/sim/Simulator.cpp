/*
 * Plays the matches of a run one after another and adds their tallies into one summary. `run`
 * gives each match its own seed and takes the tally from the supplied player, the rules core or
 * the game scene. Whichever plays the match counts a stuck one in the summary itself, while `run`
 * adds up turns and placings. `print` then writes the totals as text.
 */
#include "apps/sim/Simulator.hpp"

#include <chrono>
#include <iomanip>

#include "apps/sim/RulesTable.hpp"
#include "apps/sim/SimTable.hpp"

namespace apps {

MatchTally Simulator::playOnScene(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const {
    SimTable::Setup setup;
    setup.kind = options_.kind;
    setup.mode = options_.mode;
    setup.seats = options_.players;
    setup.humans = options_.humans;
    setup.seed = seed;
    setup.transcript = transcript;
    SimTable table(setup);
    // A stuck match still hands back its tally, so the turns and places it recorded enter the
    // totals.
    if (!table.playOut(options_.matchTimeLimit)) ++summary.stuck;
    return table.tally();
}

MatchTally Simulator::playOnRules(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const {
    RulesTable::Setup setup;
    // Casts by number, so the two mode enums must keep the same values for the same modes.
    setup.mode = static_cast<match::rules::Mode>(options_.mode);
    setup.seats = options_.players;
    setup.seed = seed;
    setup.transcript = transcript;
    RulesTable table(setup);
    if (!table.playOut()) ++summary.stuck;
    return table.tally();
}

SimSummary Simulator::run(std::ostream* transcript) {
    SimSummary summary;
    // One row per seat and one column per place, all zero: four players give a 4 by 4 table.
    summary.placings.assign(options_.players, std::vector<int>(options_.players, 0));
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < options_.matches; ++m) {
        // Seed 7 with three matches plays seeds 7, 8 and 9, so a single match can be repeated by
        // starting a run at its seed.
        const std::uint64_t seed = options_.seed + static_cast<std::uint64_t>(m);
        // A supplied player takes precedence over the kind in the options.
        const MatchTally tally = player_                           ? player_(seed, transcript, summary)
                                 : options_.kind == SimKind::Rules ? playOnRules(seed, transcript, summary)
                                                                   : playOnScene(seed, transcript, summary);
        ++summary.matches;
        summary.turns += tally.turns;
        for (std::size_t place = 0; place < tally.order.size(); ++place) {
            const int seat = tally.order[place];
            // An order of 2, 0, 1, 3 adds one to `placings[2][0]`, then to `placings[0][1]`, and
            // so on. An entry that is not a seat of this run is skipped.
            if (seat >= 0 && seat < options_.players) ++summary.placings[seat][place];
        }
    }
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

void SimSummary::print(std::ostream& out) const {
    out << "matches: " << matches << "\n";
    if (stuck) out << "matches stopped at the time limit: " << stuck << "\n";
    // Both settings stay on `out` after this call and also shape the matches-per-second figure
    // below.
    out << std::fixed << std::setprecision(1);
    // A run without matches prints 0.0 instead of dividing by zero.
    out << "mean turns per match: " << (matches ? static_cast<double>(turns) / matches : 0.0) << "\n";
    out << "placings per seat (1st, 2nd, ...):\n";
    for (std::size_t s = 0; s < placings.size(); ++s) {
        out << "  seat " << s << ":";
        for (int count : placings[s]) out << " " << count;
        out << "\n";
    }
    out << "matches per second (wall time): " << (wallSeconds > 0 ? matches / wallSeconds : 0.0) << "\n";
    for (const auto& line : checks) out << line << "\n";
    for (const auto& line : faults) out << "FAULT: " << line << "\n";
}

}  // namespace apps

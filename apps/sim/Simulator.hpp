#pragma once
// Runs many whole matches headless and sums them up.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/sim/MatchRecorder.hpp"
#include "apps/sim/SimOptions.hpp"

namespace apps {

struct SimSummary {
    int matches = 0;
    int stuck = 0;  // matches that reached the time limit
    long long turns = 0;
    std::vector<std::vector<int>> placings;  // [seat][place - 1]
    double wallSeconds = 0;
    // What a kind checks beyond the matches (the network kind's ledger audit), printed last;
    // any fault fails the run.
    std::vector<std::string> checks;
    std::vector<std::string> faults;

    bool passed() const { return stuck == 0 && faults.empty(); }
    void print(std::ostream& out) const;
};

// Plays one whole match of the run for this seed; counts a stuck match in the summary.
using MatchPlayer = std::function<MatchTally(std::uint64_t seed, std::ostream* transcript, SimSummary& summary)>;

class Simulator {
public:
    explicit Simulator(SimOptions options) : options_(std::move(options)) {}
    // The matches come from `player` instead of a table of this process's own.
    Simulator(SimOptions options, MatchPlayer player) : options_(std::move(options)), player_(std::move(player)) {}
    // `transcript` may be null.
    SimSummary run(std::ostream* transcript);

private:
    MatchTally playOnScene(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const;
    MatchTally playOnRules(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const;
    SimOptions options_;
    MatchPlayer player_;
};

}  // namespace apps

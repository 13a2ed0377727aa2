#pragma once
// Runs many whole matches headless and sums them up.
#include <ostream>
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

    void print(std::ostream& out) const;
};

class Simulator {
public:
    explicit Simulator(SimOptions options) : options_(std::move(options)) {}
    // `transcript` may be null.
    SimSummary run(std::ostream* transcript);

private:
    MatchTally playOnScene(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const;
    MatchTally playOnRules(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) const;
    SimOptions options_;
};

}  // namespace apps

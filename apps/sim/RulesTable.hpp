#pragma once
// One match played on the rules core alone: every seat is a computer seat rolling the
// match's dice script (drawn as a phone draws it) and choosing by the move score. No scene,
// no clock: the fastest honest measure of the rules, and the baseline of what a scene costs.
#include <cstdint>
#include <ostream>
#include <vector>

#include "apps/sim/MatchRecorder.hpp"
#include "match/rules/MatchEnd.hpp"
#include "match/rules/Rules.hpp"

namespace apps {

class RulesTable {
public:
    struct Setup {
        match::rules::Mode mode = match::rules::Mode::Classic;
        int seats = 4;
        std::uint64_t seed = 1;
        std::ostream* transcript = nullptr;
    };
    // A match longer than this many rolls counts as stuck.
    static constexpr int kMaxRolls = 100000;

    explicit RulesTable(const Setup& setup);

    // Plays the match out; false when it was stopped at the roll limit.
    bool playOut();
    const MatchTally& tally() const { return tally_; }

private:
    void line(const std::string& text);
    void startTurn(int seat);
    void passTurn();
    void tellMove(const match::rules::Outcome& o);
    void tellDigest();
    // Placed seats in their order, then those still playing in seat order (a draw).
    void end(bool drawn);

    Setup setup_;
    match::rules::Board board_;
    std::vector<int> script_;
    std::size_t rolls_ = 0;
    int moves_ = 0;
    MatchTally tally_;
};

}  // namespace apps

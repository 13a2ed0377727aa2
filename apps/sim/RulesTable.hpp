#pragma once
// One match played on the rules core alone: every seat is a computer seat of its level (the
// move score by default) rolling the match's dice script (drawn as a phone draws it), or each
// its own fair dice as the room rolls a computer seat's. No scene, no clock: the fastest honest
// measure of the rules, the baseline of what a scene costs, and the table of a tournament.
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "apps/sim/MatchRecorder.hpp"
#include "match/rules/ComputerLevel.hpp"
#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchEnd.hpp"
#include "match/rules/Rules.hpp"
#include "platform/Random.hpp"

namespace apps {

class RulesTable {
public:
    struct Setup {
        match::rules::Mode mode = match::rules::Mode::Classic;
        int seats = 4;
        std::uint64_t seed = 1;
        std::ostream* transcript = nullptr;
        std::array<match::rules::ComputerLevel, match::rules::Board::kMaxSeats> levels{
            match::rules::ComputerLevel::Normal, match::rules::ComputerLevel::Normal,
            match::rules::ComputerLevel::Normal, match::rules::ComputerLevel::Normal};
        // Every seat rolls fair dice of its own drawn from the seed, instead of the script.
        bool fairDice = false;
        // Stop once the first place is taken: all a tournament counts.
        bool untilWinner = false;
    };
    // A match longer than this many rolls counts as stuck.
    static constexpr int kMaxRolls = 100000;

    explicit RulesTable(const Setup& setup);

    // Plays the match out; false when it was stopped at the roll limit.
    bool playOut();
    const MatchTally& tally() const { return tally_; }
    // The seat in first place, or -1 while there is none.
    int winner() const { return board_.turns.seatAt(1); }

private:
    void line(const std::string& text);
    int nextRoll(int seat);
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
    match::rules::MatchDice dice_;
    platform::Random draws_;    // the fair dice
    platform::Random choices_;  // Easy's random moves
    int moves_ = 0;
    MatchTally tally_;
};

}  // namespace apps

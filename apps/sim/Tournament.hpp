#pragma once
// Two computer levels against each other on the rules core alone, with fair dice: each deal
// (one dice seed) is played once with the first level in every seat in turn and the second in
// all the others, for each rule set and table size asked, and each level's share of the
// matches won is printed with its 95% interval.
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "match/rules/ComputerLevel.hpp"

namespace apps {

struct TournamentTable {
    match::rules::Mode mode = match::rules::Mode::Classic;
    int seats = 2;
};

struct TournamentOptions {
    match::rules::ComputerLevel first = match::rules::ComputerLevel::Hard;
    match::rules::ComputerLevel second = match::rules::ComputerLevel::Normal;
    std::vector<TournamentTable> tables;
    int deals = 100;  // per table; each is played in every seat rotation
    std::uint64_t seed = 1;
    int threads = 1;
};

struct TournamentRow {
    TournamentTable table;
    int matches = 0;
    int firstWins = 0;
    int secondWins = 0;  // by any of its seats
    int unfinished = 0;  // a deadlock, or a match stopped at the roll limit
};

// A share of `n` trials and its 95% Wilson score interval, as fractions.
struct Share {
    double value = 0;
    double low = 0;
    double high = 0;
};
Share shareOf(int wins, int n);

class Tournament {
public:
    explicit Tournament(TournamentOptions options) : options_(std::move(options)) {}

    std::vector<TournamentRow> play() const;
    void print(const std::vector<TournamentRow>& rows, std::ostream& out) const;

    // Every rule set at both sizes.
    static std::vector<TournamentTable> everyTable();

private:
    TournamentRow playTable(const TournamentTable& table) const;
    TournamentOptions options_;
};

}  // namespace apps

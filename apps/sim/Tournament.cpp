/*
 * Measures how often one computer level beats another by playing whole matches on RulesTable.
 * play() takes the requested tables one after another, and playTable() spreads a table's deals
 * over threads, where playDeal() plays each deal once per seat. The per-deal counts are summed
 * into a row after the threads have joined, and print() turns rows into shares with intervals.
 * Options are only read during play, so the workers share nothing they write except the counter
 * that hands out deals.
 */
#include "apps/sim/Tournament.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "apps/sim/RulesTable.hpp"
#include "apps/sim/SimOptions.hpp"

namespace apps {

namespace rules = match::rules;

namespace {

constexpr double kZ95 = 1.959964;

std::string percent(double fraction) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", fraction * 100);
    return text;
}

std::string shareText(int wins, int n) {
    const Share s = shareOf(wins, n);
    return percent(s.value) + " [" + percent(s.low) + ", " + percent(s.high) + "]";
}

// The seat results of one deal played in every rotation, summed.
struct DealResult {
    int matches = 0;
    int firstWins = 0;
    int secondWins = 0;
    int unfinished = 0;
};

// The seed stays the same through the rotations, so only the seat held by the first level changes
// between matches. A table of 4 therefore adds 4 matches per deal.
DealResult playDeal(const TournamentOptions& options, const TournamentTable& table, std::uint64_t seed) {
    DealResult result;
    for (int firstSeat = 0; firstSeat < table.seats; ++firstSeat) {
        RulesTable::Setup setup;
        setup.mode = table.mode;
        setup.seats = table.seats;
        setup.seed = seed;
        setup.fairDice = true;
        setup.untilWinner = true;
        // Fill first, then overwrite: the other order would wipe out the first level's seat.
        setup.levels.fill(options.second);
        setup.levels[static_cast<std::size_t>(firstSeat)] = options.first;
        RulesTable match(setup);
        ++result.matches;
        // A board that froze, or a match stopped at the roll limit, has no winner.
        const int winner = match.playOut() ? match.winner() : -1;
        if (winner < 0) {
            ++result.unfinished;
        } else if (winner == firstSeat) {
            ++result.firstWins;
        } else {
            ++result.secondWins;
        }
    }
    return result;
}

// The cast relies on both enums numbering their modes alike; a mode added to one must get the same
// value in the other.
const char* modeText(rules::Mode mode) { return modeName(static_cast<match::MyGameMode>(mode)); }

}  // namespace

// No trials give all zeros rather than a division by zero. For 50 wins of 100, centre is 0.5 and
// half about 0.096, so the interval is roughly 0.404 to 0.596. The clamps keep rounding from
// pushing a bound outside 0 to 1.
Share shareOf(int wins, int n) {
    if (n <= 0) return {};
    const double p = static_cast<double>(wins) / n, z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<TournamentTable> Tournament::everyTable() {
    std::vector<TournamentTable> tables;
    for (const rules::Mode mode : {rules::Mode::Classic, rules::Mode::Master, rules::Mode::Quick})
        for (const int seats : {2, 4}) tables.push_back({mode, seats});
    return tables;
}

// Deal d always uses seed + d and writes only slot d, so the sums don't depend on the thread count
// or on which thread took which deal. A negative deal count plays nothing.
TournamentRow Tournament::playTable(const TournamentTable& table) const {
    std::vector<DealResult> deals(static_cast<std::size_t>(std::max(options_.deals, 0)));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t d = next++; d < deals.size(); d = next++)
            deals[d] = playDeal(options_, table, options_.seed + d);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread works too; with one thread or fewer, it plays every
    // deal itself.
    for (int t = 1; t < options_.threads; ++t) helpers.emplace_back(work);
    work();
    // The slots may be read only after every helper has finished writing.
    for (auto& helper : helpers) helper.join();

    TournamentRow row;
    row.table = table;
    for (const auto& d : deals) {
        row.matches += d.matches;
        row.firstWins += d.firstWins;
        row.secondWins += d.secondWins;
        row.unfinished += d.unfinished;
    }
    return row;
}

std::vector<TournamentRow> Tournament::play() const {
    std::vector<TournamentRow> rows;
    for (const auto& table : options_.tables) rows.push_back(playTable(table));
    return rows;
}

void Tournament::print(const std::vector<TournamentRow>& rows, std::ostream& out) const {
    const std::string first = rules::levelName(options_.first), second = rules::levelName(options_.second);
    out << first << " against " << second << ": fair dice, " << options_.deals
        << " deals a table, each in every seat rotation (" << first << " in one seat, " << second
        << " in the others), seed " << options_.seed << "\n";
    char line[200];
    std::snprintf(line, sizeof line, "%-12s %8s  %-26s %-26s %s\n", "table", "matches", (first + " wins").c_str(),
                  (second + " wins").c_str(), "even");
    out << line;
    // Unfinished matches stay in the divisor, so the two shares can add up to less than 100%. The
    // last column is what one seat would win among equals: 50% at 2 seats, 25% at 4.
    auto printRow = [&](const std::string& name, const TournamentRow& row) {
        std::snprintf(line, sizeof line, "%-12s %8d  %-26s %-26s %s\n", name.c_str(), row.matches,
                      shareText(row.firstWins, row.matches).c_str(), shareText(row.secondWins, row.matches).c_str(),
                      percent(1.0 / row.table.seats).c_str());
        out << line;
        if (row.unfinished > 0) out << "  " << row.unfinished << " without a winner\n";
    };
    for (const auto& row : rows)
        printRow(std::string(modeText(row.table.mode)) + " " + std::to_string(row.table.seats), row);
    for (const int seats : {2, 4}) {
        TournamentRow all;
        all.table.seats = seats;
        int tables = 0;
        for (const auto& row : rows) {
            if (row.table.seats != seats) continue;
            ++tables;
            all.matches += row.matches;
            all.firstWins += row.firstWins;
            all.secondWins += row.secondWins;
            all.unfinished += row.unfinished;
        }
        // A total over a single table would only repeat its row.
        if (tables > 1) printRow("all " + std::to_string(seats) + " seats", all);
    }
}

}  // namespace apps

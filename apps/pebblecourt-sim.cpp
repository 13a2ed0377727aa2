// pebblecourt-sim: whole matches headless in virtual time, with a summary and a transcript.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/netsim/NetworkSimulator.hpp"
#include "apps/sim/Simulator.hpp"
#include "apps/sim/Tournament.hpp"
#include "platform/Log.hpp"

namespace {

// "Hard,Normal": two computer levels; nothing when the text is not two of them.
std::optional<std::pair<match::rules::ComputerLevel, match::rules::ComputerLevel>> parseLevels(
    const std::string& text) {
    // The first comma splits the text: in "Hard,Normal" it is at index 4, so the halves are
    // characters 0 to 3 and everything from 5 on. A second comma stays in the second half for
    // parseLevel to judge. A comma at the very end gives an empty second half, not an exception,
    // because substr accepts a start equal to the length.
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto first = match::rules::parseLevel(std::string_view(text).substr(0, comma));
    const auto second = match::rules::parseLevel(std::string_view(text).substr(comma + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// The rule sets and sizes asked for: every one unless --mode or --players names one.
std::vector<apps::TournamentTable> tournamentTables(const apps::SimOptions& options, bool modeGiven,
                                                    bool playersGiven) {
    std::vector<apps::TournamentTable> tables;
    // The two flags are needed because options holds a mode and a player count even when the user
    // named neither; filtering on the values alone would drop tables nobody excluded. The cast
    // relies on both mode types numbering the modes alike.
    for (const auto& table : apps::Tournament::everyTable()) {
        if (modeGiven && table.mode != static_cast<match::rules::Mode>(options.mode)) continue;
        if (playersGiven && table.seats != options.players) continue;
        tables.push_back(table);
    }
    return tables;
}

int playTournament(const std::string& levels, const apps::SimOptions& options, bool modeGiven, bool playersGiven,
                   int threads) {
    // Every refusal in this function returns 2 before a deal is played. Once the tournament has
    // run the status is 0, whichever level did better.
    const auto pair = parseLevels(levels);
    if (!pair) {
        std::cerr << "pebblecourt-sim: --tournament takes two levels, such as Hard,Normal (Easy, Normal, Hard, "
                     "Expert)\n";
        return 2;
    }
    // The command line's default kind is computer, so a tournament needs --kind rules spelled out.
    if (options.kind != apps::SimKind::Rules) {
        std::cerr << "pebblecourt-sim: --tournament plays on the rules core: use it with --kind rules\n";
        return 2;
    }
    // The range is checked here because only a tournament uses the thread count; 1 and 64 both
    // pass.
    if (threads < 1 || threads > 64) {
        std::cerr << "pebblecourt-sim: --threads must be 1 to 64\n";
        return 2;
    }
    apps::TournamentOptions tournament;
    tournament.first = pair->first;
    tournament.second = pair->second;
    tournament.tables = tournamentTables(options, modeGiven, playersGiven);
    // --matches counts deals for each table here, not for the whole run: 100 with three tables
    // kept asks for 300.
    tournament.deals = options.matches;
    tournament.seed = options.seed;
    tournament.threads = threads;
    const apps::Tournament play(tournament);
    play.print(play.play(), std::cout);
    return 0;
}

}  // namespace

static int run(int argc, char** argv) {
    CLI::App app{"Pebblecourt match simulator"};
    std::string mode = "Classic", kind = "computer", transcriptPath, tournament;
    int threads = 1;
    apps::SimOptions options;
    // The option pointers are kept for their count() after parsing. The value cannot tell "--mode
    // Classic" from no --mode at all, as both leave "Classic".
    auto* modeOption = app.add_option("--mode", mode, "Classic, Master or Quick");
    auto* playersOption = app.add_option("--players", options.players, "2 or 4");
    app.add_option("--matches", options.matches, "number of matches (a tournament: deals a table)");
    app.add_option("--seed", options.seed, "seed of the whole run");
    app.add_option("--kind", kind,
                   "computer, local, online, rules (the rules core alone) or network (phones against a real server)");
    app.add_option("--humans", options.humans, "online, network: phones of people in the room");
    app.add_option("--transcript", transcriptPath, "write one JSON line per event to this file");
    app.add_option("--server", options.server,
                   "network: the base URL of a running pebblecourt-server (default: start a fresh one)");
    app.add_option("--server-data", options.serverData, "network: the data folder of the server --server names");
    app.add_option("--server-program", options.serverProgram,
                   "network: the pebblecourt-server to run (default: the one beside this program)");
    app.add_option("--server-log", options.serverLog, "network: write the started server's log to this file");
    app.add_option("--phone-addresses", options.phoneAddresses,
                   "network: the loopback block the phones' requests come from, one address each (default "
                   "127.0.2.0/24); runs against one server need blocks of their own");
    app.add_option("--table", options.table,
                   "network: the plan id of the listed table to play (default: the first of the size); runs against "
                   "one server that play tables of their own never meet");
    app.add_option("--loss", options.faults.loss,
                   "network: chance that a datagram to or from the room service is lost");
    app.add_option("--delay", options.faults.delayMs, "network: milliseconds each such datagram is held");
    app.add_option("--tournament", tournament,
                   "rules: two computer levels, such as Hard,Normal, against each other with fair dice in every "
                   "seat rotation, for every rule set and size unless --mode or --players names one");
    app.add_option("--threads", threads, "a tournament: deals played at once");
    // This macro returns from run on a parse error and also on --help, with CLI11's own exit
    // status, so the code below sees only a command line that parsed.
    CLI11_PARSE(app, argc, argv);

    const auto parsedMode = apps::parseMode(mode);
    const auto parsedKind = apps::parseKind(kind);
    // When both names are wrong, only the mode is reported.
    if (!parsedMode || !parsedKind) {
        std::cerr << "pebblecourt-sim: "
                  << (!parsedMode ? "--mode must be Classic, Master or Quick"
                                  : "--kind must be computer, local, online, rules or network")
                  << "\n";
        return 2;
    }
    // Both fields must be set before problem() is asked, since until now the chosen mode and kind
    // exist only as local values outside options.
    options.mode = *parsedMode;
    options.kind = *parsedKind;
    if (auto problem = options.problem()) {
        std::cerr << "pebblecourt-sim: " << *problem << "\n";
        return 2;
    }
    // The simulator's output is its summary and transcript; the game's own log stays quiet
    // unless PEBBLE_LOG_LEVEL asks for it (a fault run's reader).
    if (!std::getenv("PEBBLE_LOG_LEVEL")) platform::Log::setLevel(platform::LogLevel::Error);
    // A tournament ends the run here, before the transcript file is opened, so it writes none.
    if (!tournament.empty())
        return playTournament(tournament, options, modeOption->count() > 0, playersOption->count() > 0, threads);

    std::ofstream transcript;
    if (!transcriptPath.empty()) {
        // Opening before play makes an unwritable path fail at once instead of after the matches.
        // An existing file loses its old contents.
        transcript.open(transcriptPath, std::ios::trunc);
        if (!transcript) {
            std::cerr << "pebblecourt-sim: cannot write " << transcriptPath << "\n";
            return 2;
        }
    }
    // A null pointer tells the simulator that no transcript was asked for. The stream is a local
    // of this function and so outlives the run that writes to it.
    std::ostream* lines = transcript.is_open() ? &transcript : nullptr;
    // Every kind but Network goes to Simulator; both give the same sort of summary, so printing
    // and the exit status are shared.
    const auto summary = options.kind == apps::SimKind::Network ? apps::NetworkSimulator(options).run(lines)
                                                                : apps::Simulator(options).run(lines);
    summary.print(std::cout);
    // A run that did not pass gives 1, which keeps it apart from the 2 of a refused request.
    return summary.passed() ? 0 : 1;
}

// Whatever escapes is reported as a failure with its reason, not as an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pebblecourt-sim: %s\n", e.what());
        return 1;
    }
}

// pebblecourt-sim: whole matches headless in virtual time, with a summary and a transcript.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "apps/netsim/NetworkSimulator.hpp"
#include "apps/sim/Simulator.hpp"
#include "platform/Log.hpp"

static int run(int argc, char** argv) {
    CLI::App app{"Pebblecourt match simulator"};
    std::string mode = "Classic", kind = "computer", transcriptPath;
    apps::SimOptions options;
    app.add_option("--mode", mode, "Classic, Master or Quick");
    app.add_option("--players", options.players, "2 or 4");
    app.add_option("--matches", options.matches, "number of matches");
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
    CLI11_PARSE(app, argc, argv);

    const auto parsedMode = apps::parseMode(mode);
    const auto parsedKind = apps::parseKind(kind);
    if (!parsedMode || !parsedKind) {
        std::cerr << "pebblecourt-sim: "
                  << (!parsedMode ? "--mode must be Classic, Master or Quick"
                                  : "--kind must be computer, local, online, rules or network")
                  << "\n";
        return 2;
    }
    options.mode = *parsedMode;
    options.kind = *parsedKind;
    if (auto problem = options.problem()) {
        std::cerr << "pebblecourt-sim: " << *problem << "\n";
        return 2;
    }
    // The simulator's output is its summary and transcript; the game's own log stays quiet
    // unless PEBBLE_LOG_LEVEL asks for it (a fault run's reader).
    if (!std::getenv("PEBBLE_LOG_LEVEL")) platform::Log::setLevel(platform::LogLevel::Error);

    std::ofstream transcript;
    if (!transcriptPath.empty()) {
        transcript.open(transcriptPath, std::ios::trunc);
        if (!transcript) {
            std::cerr << "pebblecourt-sim: cannot write " << transcriptPath << "\n";
            return 2;
        }
    }
    std::ostream* lines = transcript.is_open() ? &transcript : nullptr;
    const auto summary = options.kind == apps::SimKind::Network ? apps::NetworkSimulator(options).run(lines)
                                                                : apps::Simulator(options).run(lines);
    summary.print(std::cout);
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

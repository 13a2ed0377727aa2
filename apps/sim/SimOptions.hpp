#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "match/MatchTypes.hpp"

namespace apps {

// Rules: the rules core alone, every seat a computer seat; Network: phones against a real
// server over the network; the others play the game scene in one process.
enum class SimKind { Computer, Local, Online, Rules, Network };

// What the network kind's phones meet on the way to the room service: each datagram lost
// with this chance and held this long, both ways (none by default).
struct LinkFaultOptions {
    double loss = 0;
    double delayMs = 0;
};

struct SimOptions {
    match::MyGameMode mode = match::MyGameMode::Classic;
    int players = 4;
    int matches = 1;
    std::uint64_t seed = 1;
    SimKind kind = SimKind::Computer;
    int humans = 1;  // online, network: devices in the room; the other seats are computer seats
    // Network: the base URL of a running server and its data folder (for the operator's
    // commands and the audit); empty: a fresh server of `serverProgram` is started.
    std::string server;
    std::string serverData;
    std::string serverProgram;
    std::string serverLog;  // network: where the fresh server writes its log; empty: its work folder
    // Network: the loopback block the phones' requests come from (a LoopbackRange), one address
    // each; runs against one server need blocks of their own.
    std::string phoneAddresses = "127.0.2.0/24";
    // Network: the plan id of the listed table the phones play; empty: the first of the size.
    // A room is made for one table, so runs against one server keep apart on tables of their own.
    std::string table;
    LinkFaultOptions faults;
    std::string transcriptPath;     // empty: no transcript
    double matchTimeLimit = 20000;  // virtual seconds before a match counts as stuck

    // Answers an error text, or nothing when the options make sense together.
    std::optional<std::string> problem() const;
};

std::optional<match::MyGameMode> parseMode(const std::string& text);
std::optional<SimKind> parseKind(const std::string& text);
const char* modeName(match::MyGameMode mode);
// A seed of its own for each phone or purpose of one match seed.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t salt);

}  // namespace apps

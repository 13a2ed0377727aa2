#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "match/MatchTypes.hpp"

namespace apps {

// Rules: the rules core alone, every seat a computer seat; the others play the game scene.
enum class SimKind { Computer, Local, Online, Rules };

struct SimOptions {
    match::MyGameMode mode = match::MyGameMode::Classic;
    int players = 4;
    int matches = 1;
    std::uint64_t seed = 1;
    SimKind kind = SimKind::Computer;
    int humans = 1;              // online: devices in the room; the other seats are computer seats
    std::string transcriptPath;  // empty: no transcript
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

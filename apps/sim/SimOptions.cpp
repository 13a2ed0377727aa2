/*
 * Checks the simulator's options against each other, converts mode and kind names, and derives
 * seeds. Parsing answers nothing for an unknown name, leaving the error to the caller.
 */
#include "apps/sim/SimOptions.hpp"

#include "apps/sim/LoopbackRange.hpp"

namespace apps {

std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t salt) {
    // Adding 1 makes salt 0 change the seed as well. The arithmetic wraps at 64 bits and each step
    // can be undone, so two salts never give the same result for one seed.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The first rule broken is the one reported.
std::optional<std::string> SimOptions::problem() const {
    if (players != 2 && players != 4) return "--players must be 2 or 4";
    if (matches < 1) return "--matches must be at least 1";
    const bool severalPhones = kind == SimKind::Online || kind == SimKind::Network;
    if (severalPhones && (humans < 1 || humans > players))
        return "--humans must be between 1 and the number of players";
    if (!server.empty() && serverData.empty())
        return "--server needs --server-data, the running server's data folder (for the credit and the audit)";
    // Parsed for each kind of run, so a malformed block is refused even where no phone uses it.
    const auto phoneRange = LoopbackRange::parse(phoneAddresses);
    if (!phoneRange) return "--phone-addresses must be a block of loopback addresses, such as 127.0.5.0/24";
    // A /30 holds three usable addresses, so it is too small for four humans.
    if (severalPhones && phoneRange->size() < static_cast<std::uint32_t>(humans))
        return "--phone-addresses holds fewer addresses than --humans";
    if (faults.loss < 0 || faults.loss >= 1) return "--loss must be at least 0 and below 1";
    if (faults.delayMs < 0 || faults.delayMs > 10000) return "--delay must be 0 to 10000 ms";
    return std::nullopt;
}

// Names match exactly, capitals included, and are the ones modeName gives back.
std::optional<match::MyGameMode> parseMode(const std::string& text) {
    if (text == "Classic") return match::MyGameMode::Classic;
    if (text == "Master") return match::MyGameMode::Master;
    if (text == "Quick") return match::MyGameMode::Quick;
    return std::nullopt;
}

std::optional<SimKind> parseKind(const std::string& text) {
    if (text == "computer") return SimKind::Computer;
    if (text == "local") return SimKind::Local;
    if (text == "online") return SimKind::Online;
    if (text == "rules") return SimKind::Rules;
    if (text == "network") return SimKind::Network;
    return std::nullopt;
}

const char* modeName(match::MyGameMode mode) {
    switch (mode) {
        case match::MyGameMode::Master: return "Master";
        case match::MyGameMode::Quick: return "Quick";
        // Classic shares the final return, which also answers for a value outside the enumeration.
        case match::MyGameMode::Classic: break;
    }
    return "Classic";
}

}  // namespace apps

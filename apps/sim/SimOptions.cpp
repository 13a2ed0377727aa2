#include "apps/sim/SimOptions.hpp"

namespace apps {

std::optional<std::string> SimOptions::problem() const {
    if (players != 2 && players != 4) return "--players must be 2 or 4";
    if (matches < 1) return "--matches must be at least 1";
    if (kind == SimKind::Online && (humans < 1 || humans > players))
        return "--humans must be between 1 and the number of players";
    return std::nullopt;
}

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
    return std::nullopt;
}

const char* modeName(match::MyGameMode mode) {
    switch (mode) {
        case match::MyGameMode::Master: return "Master";
        case match::MyGameMode::Quick: return "Quick";
        case match::MyGameMode::Classic: break;
    }
    return "Classic";
}

}  // namespace apps

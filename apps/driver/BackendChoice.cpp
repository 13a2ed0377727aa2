/*
 * Loads the settings that the command line or the data folder points to, then tells from them
 * whether the services run inside the game.
 */
#include "apps/driver/BackendChoice.hpp"

#include "apps/driver/EmbeddedBackend.hpp"

namespace apps {

backend::BackendSettings BackendChoice::settings(const std::filesystem::path& dataDir) const {
    auto chosen = settingsFile.empty() ? backend::BackendSettings::loadFromDataDir(dataDir)
                                       : backend::BackendSettings::load(settingsFile);
    if (!backendUrl.empty()) chosen.setEveryServer(backendUrl, "--backend");
    return chosen;
}

bool BackendChoice::embeddedWanted(const backend::BackendSettings& chosen, const std::filesystem::path& dataDir) const {
    // Tested first: a given URL wins even over a settings file that asks for embedded services.
    if (!backendUrl.empty()) return false;
    if (!settingsFile.empty()) return chosen.embedded().value_or(false);
    return EmbeddedBackend::wanted(dataDir);
}

}  // namespace apps

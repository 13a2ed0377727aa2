#pragma once
// Which servers a game run talks to: the settings file named on the command line, else the
// data folder's; `--backend URL` puts every server at one base URL over either. And whether
// the game starts the services inside itself for that.
#include <filesystem>
#include <string>

#include "backend/BackendSettings.hpp"

namespace apps {

struct BackendChoice {
    std::string backendUrl;              // empty: not given
    std::filesystem::path settingsFile;  // empty: the data folder's

    // The URL must already be checked (as the command line does).
    backend::BackendSettings settings(const std::filesystem::path& dataDir) const;
    // A named server or settings file is used as it is, unless the file asks for the
    // embedded services; with neither, the data folder decides.
    bool embeddedWanted(const backend::BackendSettings& chosen, const std::filesystem::path& dataDir) const;
};

}  // namespace apps

#pragma once
// What differs between deployments of the game: the store's identifiers and the services'
// application ids. The defaults serve a local build; the backend settings file may set
// others (see backend/BackendSettings). A device service: device.service<DeploymentSettings>().
#include <string>

namespace match {

struct DeploymentSettings {
    std::string androidPackageName = "com.pebblecourt.ludo";
    // The store page of a package: this address followed by the package name.
    std::string storePageUrl = "https://pebblecourt.example/app?id=";
    std::string BackendTitleID = "10001";
    std::string RealtimeAppID = "00000000-0000-0000-0000-000000000001";
    std::string ChatAppID = "00000000-0000-0000-0000-000000000002";

    std::string appLink() const { return storePageUrl + androidPackageName; }
};

}  // namespace match

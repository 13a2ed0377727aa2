#pragma once
// Where the backend lives and the other settings of a deployment, read from the settings
// file in the data directory: "key = value" lines, "#" starting a comment. Keys that are
// not set keep their loopback defaults; unknown keys, malformed lines and bad values are
// refused with a warning and the rest of the file still applies.
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "match/DeploymentSettings.hpp"

namespace platform {
class Device;
}

namespace backend {

enum class Server { Account, Notification, Site, Plans, Withdrawal };

class BackendSettings {
public:
    static constexpr std::string_view kFileName = "backend.cfg";
    static constexpr std::string_view kDefaultBaseUrl = "http://127.0.0.1:8080";

    BackendSettings();

    // Defaults when the file is missing or unreadable.
    static BackendSettings load(const std::filesystem::path& file);
    // The settings file of a data directory; defaults for an empty directory path.
    static BackendSettings loadFromDataDir(const std::filesystem::path& dataDir);
    // The device's settings, read from its data directory once, on first use; the
    // deployment's identifiers then become the device's DeploymentSettings.
    static const BackendSettings& of(platform::Device& device);
    // Makes these the device's settings (before any scene reads them), as `of` would.
    static const BackendSettings& install(platform::Device& device, BackendSettings settings);
    // `source` names the text in warnings.
    static BackendSettings parse(std::string_view text, std::string_view source = "settings");

    // Sets one key; answers false (with a warning) for unknown keys and bad values.
    bool set(std::string_view key, std::string_view value, std::string_view where = "settings");
    // Puts every server at one base URL, as "--backend URL" does.
    bool setEveryServer(std::string_view baseUrl, std::string_view where = "settings");

    // Base URL of a server, without a trailing "/".
    const std::string& baseUrl(Server server) const { return bases_[index(server)]; }
    // The base URL with `path` appended as written.
    std::string url(Server server, std::string_view path) const;
    // Whether a URL leads to one of the configured servers, so that it may carry the session.
    bool isServerUrl(std::string_view url) const;
    // A complete URL used by one screen ("otp_url", "bet_url", ...); empty for unknown names.
    std::string screenUrl(std::string_view name) const;
    // The fixed app token sent with a sign-up: six lower-case letters and three digits.
    const std::string& appToken() const { return appToken_; }
    double requestTimeoutSeconds() const { return requestTimeoutSeconds_; }
    // "embedded = true|false": whether the game starts the services inside itself; unset
    // when the file does not say.
    std::optional<bool> embedded() const { return embedded_; }
    // The store's identifiers and the services' application ids.
    const match::DeploymentSettings& deployment() const { return deployment_; }

private:
    static std::size_t index(Server server) { return static_cast<std::size_t>(server); }
    void readLine(std::string_view line, std::string_view where);

    std::array<std::string, 5> bases_;
    std::map<std::string, std::string, std::less<>> screenUrls_;  // set in the file
    std::string appToken_ = "pebble001";
    double requestTimeoutSeconds_ = 15.0;
    std::optional<bool> embedded_;
    match::DeploymentSettings deployment_;
};

}  // namespace backend

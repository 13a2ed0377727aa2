#pragma once
// The game's services (REST backend, game-backend service, realtime rooms and chat) inside
// the game's own process, for a machine with no server
// configured: they listen on the loopback address with their database in the client's data
// folder, and note their port there. A second client of the same data folder finds them
// answering and uses those; a client of another folder never does, it serves its own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace server {
class BackendService;
}

namespace apps {

class EmbeddedBackend {
public:
    static constexpr std::uint16_t kDefaultPort = 8080;
    static constexpr std::string_view kAddress = "127.0.0.1";
    static constexpr std::string_view kFolder = "services";
    static constexpr std::string_view kPortFile = "port";

    EmbeddedBackend();
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Whether the data folder's settings leave the services to this process: no settings
    // file at all, or one that says "embedded = true".
    static bool wanted(const std::filesystem::path& dataDir);
    // The loopback port the settings' account server names, else the default port.
    static std::uint16_t portFor(const std::filesystem::path& dataDir);
    static std::uint16_t portOf(std::string_view accountBaseUrl);
    // Whether something accepts connections on the loopback port.
    static bool answering(std::uint16_t port);

    // Serves on the port from a worker thread, unless the services of this data folder answer
    // already; when something else holds the port, on a free one. Answers whether the
    // services can be reached (ours or the other client's).
    bool start(const std::filesystem::path& dataDir, std::uint16_t port = kDefaultPort);
    // Whether this process serves them.
    bool serving() const;
    // Where they answer: ours, or the other client's; 0 before a start.
    std::uint16_t port() const;
    void stop();

private:
    std::unique_ptr<server::BackendService> running_;
    std::uint16_t joined_ = 0;
};

}  // namespace apps

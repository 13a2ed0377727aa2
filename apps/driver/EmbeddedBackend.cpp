/*
 * Decides whether the game serves its own backend, and starts or joins one for a data folder. A
 * start first tries the port noted in that folder, then probes the requested port, and only then
 * builds the service and notes the port it got. At most one of running_ and joined_ is set: the
 * first owns a service in this process, the second is the port of one found answering.
 */
#include "apps/driver/EmbeddedBackend.hpp"

#include <utility>  // before asio, which uses std::exchange without it

#include <boost/asio.hpp>

#include <charconv>
#include <fstream>
#include <optional>
#include <string>

#include "backend/BackendSettings.hpp"
#include "platform/Log.hpp"
#include "server/rest/BackendService.hpp"
#include "server/store/Store.hpp"

namespace apps {

EmbeddedBackend::EmbeddedBackend() = default;
EmbeddedBackend::~EmbeddedBackend() { stop(); }

bool EmbeddedBackend::wanted(const std::filesystem::path& dataDir) {
    const auto file = dataDir / backend::BackendSettings::kFileName;
    std::error_code ec;
    // An empty folder is tested as well, because file would then be a bare name looked up in the
    // current directory. With the error_code form a failed lookup does not throw and counts as no
    // file.
    if (dataDir.empty() || !std::filesystem::exists(file, ec)) return true;
    // A settings file names the services to use unless it asks for the embedded ones.
    return backend::BackendSettings::load(file).embedded().value_or(false);
}

std::uint16_t EmbeddedBackend::portFor(const std::filesystem::path& dataDir) {
    return portOf(backend::BackendSettings::loadFromDataDir(dataDir).baseUrl(backend::Server::Account));
}

std::uint16_t EmbeddedBackend::portOf(std::string_view base) {
    const std::string loopback = platform::cat("http://", kAddress, ":");
    if (!base.starts_with(loopback)) return kDefaultPort;
    const std::string_view digits = base.substr(loopback.size());
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The number must end the string or be followed by a slash, so "9000x" falls back to the
    // default. The end test comes first because *end must not be read there.
    const bool whole = ec == std::errc{} && (end == digits.data() + digits.size() || *end == '/');
    return whole && port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : kDefaultPort;
}

bool EmbeddedBackend::answering(std::uint16_t port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address(std::string(kAddress)), port}, ec);
    return !ec;
}

namespace {

std::filesystem::path portFile(const std::filesystem::path& dataDir) {
    return dataDir / EmbeddedBackend::kFolder / EmbeddedBackend::kPortFile;
}

// The port the services of this data folder noted when they started, if they still answer.
std::optional<std::uint16_t> notedPort(const std::filesystem::path& dataDir) {
    std::ifstream in(portFile(dataDir));
    unsigned port = 0;
    // A missing file, text that is no number and a value outside 1 to 65535 all count as no note.
    if (!(in >> port) || port == 0 || port > 65535) return std::nullopt;
    const auto p = static_cast<std::uint16_t>(port);
    // stop() leaves the note in place, so it can outlive the services and counts only while
    // something accepts connections there.
    if (!EmbeddedBackend::answering(p)) return std::nullopt;
    return p;
}

void notePort(const std::filesystem::path& dataDir, std::uint16_t port) {
    const auto file = portFile(dataDir);
    std::ofstream(file, std::ios::trunc) << port << "\n";
    std::error_code ec;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
}

}  // namespace

bool EmbeddedBackend::start(const std::filesystem::path& dataDir, std::uint16_t port) {
    // A repeated start keeps what the first one built or joined, whatever folder or port is passed
    // now.
    if (running_ || joined_) return true;
    if (dataDir.empty()) {
        platform::Log::warn("services: no data folder to keep their database in; not started");
        return false;
    }
    if (const auto noted = notedPort(dataDir)) {
        platform::Log::info(platform::cat("services: using the ones of this data folder, answering on port ", *noted));
        joined_ = *noted;
        return true;
    }
    // Whatever answers there keeps another database: ours go elsewhere.
    if (port != 0 && answering(port)) {
        platform::Log::warn(platform::cat("services: port ", port,
                                          " answers for another data folder or program; serving on a free port "
                                          "(--backend URL uses a server that is meant to be shared)"));
        port = 0;
    }
    server::StoreOptions options;
    options.dataDir = dataDir / kFolder;
    try {
        // The room service takes any free UDP port: clients learn it from the token answer.
        server::RealtimeOptions realtime;
        realtime.enabled = true;
        running_ = std::make_unique<server::BackendService>(std::move(options), std::string(kAddress), port,
                                                            server::ServiceLimits{}, realtime);
    } catch (const std::exception& e) {
        platform::Log::error(platform::cat("services: not started: ", e.what()));
        // Another client of this folder may have won the race for the port.
        if (const auto noted = notedPort(dataDir)) joined_ = *noted;
        return joined_ != 0;
    }
    // Noted only after construction succeeded, and read back from the service because 0 may have
    // been passed to ask for a free port.
    notePort(dataDir, running_->port());
    platform::Log::info(platform::cat("services: serving on ", kAddress, ":", running_->port(), ", rooms on UDP port ",
                                      running_->realtimePort()));
    return true;
}

bool EmbeddedBackend::serving() const { return running_ != nullptr; }

std::uint16_t EmbeddedBackend::port() const { return running_ ? running_->port() : joined_; }

void EmbeddedBackend::stop() {
    // Destroys a service of ours; a joined one belongs to another process and is merely forgotten.
    running_.reset();
    joined_ = 0;
}

}  // namespace apps

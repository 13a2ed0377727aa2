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
    if (dataDir.empty() || !std::filesystem::exists(file, ec)) return true;
    // A settings file names the services to use unless it asks for the embedded ones.
    return backend::BackendSettings::load(file).embedded().value_or(false);
}

std::uint16_t EmbeddedBackend::portFor(const std::filesystem::path& dataDir) {
    const auto base = backend::BackendSettings::loadFromDataDir(dataDir).baseUrl(backend::Server::Account);
    const std::string loopback = platform::cat("http://", kAddress, ":");
    if (!base.starts_with(loopback)) return kDefaultPort;
    const std::string_view digits = std::string_view(base).substr(loopback.size());
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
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

bool EmbeddedBackend::start(const std::filesystem::path& dataDir, std::uint16_t port) {
    if (running_) return true;
    if (answering(port)) {
        platform::Log::info(platform::cat("services: using the ones already answering on port ", port));
        return true;
    }
    if (dataDir.empty()) {
        platform::Log::warn("services: no data folder to keep their database in; not started");
        return false;
    }
    server::StoreOptions options;
    options.dataDir = dataDir / kFolder;
    try {
        running_ = std::make_unique<server::BackendService>(std::move(options), std::string(kAddress), port);
    } catch (const std::exception& e) {
        platform::Log::error(platform::cat("services: not started: ", e.what()));
        return answering(port);  // another client may have won the race for the port
    }
    platform::Log::info(platform::cat("services: serving on ", kAddress, ":", running_->port()));
    return true;
}

bool EmbeddedBackend::serving() const { return running_ != nullptr; }

std::uint16_t EmbeddedBackend::port() const { return running_ ? running_->port() : 0; }

void EmbeddedBackend::stop() { running_.reset(); }

}  // namespace apps

#include "server/rest/BackendService.hpp"

#include <utility>  // before asio, which uses std::exchange without it

#include <boost/asio.hpp>

#include <optional>
#include <thread>

#include "server/rest/BackendApi.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/SafeLogFormatter.hpp"

namespace server {

struct BackendService::Running {
    Running(StoreOptions options, const std::string& address, std::uint16_t port)
        : logFormat((SafeLogFormatter::install(), true)),
          store(std::move(options)),
          api(store),
          http(io, address, port, [this](const HttpRequest& r) { return api.handle(r); }) {
        worker = std::thread([this] { io.run(); });
    }
    ~Running() {
        boost::asio::post(io, [this] { http.stop(); });
        work.reset();
        io.stop();
        worker.join();
    }

    bool logFormat;  // installed before anything of the server logs
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{
        boost::asio::make_work_guard(io)};
    Store store;
    BackendApi api;
    HttpServer http;
    std::thread worker;
};

BackendService::BackendService(StoreOptions options, const std::string& address, std::uint16_t port)
    : running_(std::make_unique<Running>(std::move(options), address, port)) {}

BackendService::~BackendService() = default;

std::uint16_t BackendService::port() const { return running_->http.port(); }

}  // namespace server

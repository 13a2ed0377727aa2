#include "server/rest/BackendService.hpp"

#include <utility>  // before asio, which uses std::exchange without it

#include <boost/asio.hpp>
#include <spdlog/spdlog.h>

#include <optional>
#include <thread>

#include "server/rest/BackendApi.hpp"
#include "server/store/SafeLogFormatter.hpp"
#include "server/store/StoreThread.hpp"

namespace server {

namespace {
// One request on its way through the store's thread and, for a password, the hashing queue.
struct Pending {
    HttpRequest request;
    HttpServer::Responder respond;
    std::optional<HttpResponse> response;
    std::optional<HttpDeferred> deferred;
    std::optional<HashingQueue::Place> place;
};
}  // namespace

struct BackendService::Running {
    Running(StoreOptions options, const std::string& address, std::uint16_t port, ServiceLimits limits)
        : logFormat((SafeLogFormatter::install(), true)),
          store(std::move(options)),
          api(store),
          hashing(limits.hashing),
          storeThread(store.db()),
          http(
              io, address, port,
              [this](HttpRequest request, HttpServer::Responder respond) { dispatch(std::move(request), std::move(respond)); },
              limits.connections) {
        worker = std::thread([this] { io.run(); });
    }
    ~Running() {
        boost::asio::post(io, [this] { http.stop(); });
        work.reset();
        io.stop();
        worker.join();
        // Hashing first: its finished work queues to the store's thread, which must still be there.
        hashing.stop();
    }

    void dispatch(HttpRequest request, HttpServer::Responder respond) {
        auto pending = std::make_shared<Pending>(Pending{std::move(request), std::move(respond), {}, {}, {}});
        storeThread.post({[this, pending] { handle(*pending); }, [this, pending](bool durable) { deliver(pending, durable); }});
    }

    // On the store's thread, inside the batch's transaction.
    void handle(Pending& pending) {
        auto answer = api.handle(pending.request);
        if (auto* response = std::get_if<HttpResponse>(&answer)) {
            pending.response = std::move(*response);
            return;
        }
        auto& deferred = std::get<HttpDeferred>(answer);
        auto place = hashing.reserve(pending.request.remoteAddress);
        if (!place) {
            spdlog::info("http: hashing for {} refused: the queue or that address's share is full",
                         pending.request.remoteAddress);
            pending.response = deferred.busy();
            return;
        }
        pending.place.emplace(std::move(*place));
        pending.deferred = std::move(deferred);
    }

    // On the store's thread, once the commit holding the request's writes has returned.
    void deliver(const std::shared_ptr<Pending>& pending, bool durable) {
        if (!durable) return pending->respond(serverError());
        if (pending->response) return pending->respond(std::move(*pending->response));
        auto place = std::move(*pending->place);
        pending->place.reset();
        hashing.run(std::move(place), pending->deferred->work, [this, pending](std::optional<std::string> failure) {
            if (failure) {
                spdlog::error("http: hashing failed: {}", *failure);
                return pending->respond(serverError());
            }
            storeThread.post({[pending] { pending->response = pending->deferred->finish(); },
                              [pending](bool finished) {
                                  pending->respond(finished ? std::move(*pending->response) : serverError());
                              }});
        });
    }

    bool logFormat;  // installed before anything of the server logs
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{
        boost::asio::make_work_guard(io)};
    Store store;
    BackendApi api;
    HashingQueue hashing;
    StoreThread storeThread;
    HttpServer http;
    std::thread worker;
};

BackendService::BackendService(StoreOptions options, const std::string& address, std::uint16_t port, ServiceLimits limits)
    : running_(std::make_unique<Running>(std::move(options), address, port, limits)) {}

BackendService::~BackendService() = default;

std::uint16_t BackendService::port() const { return running_->http.port(); }

}  // namespace server

#pragma once
// An asynchronous HTTP/1.1 server with keep-alive on one io_context. Each complete request
// is handed to the handler on the io_context's thread with a responder that may be called
// once, from any thread; the answer is written back on the io_context. A handler that throws
// answers 500 and the connection lives on.
//
// Connections are capped in total and per client address; past a cap a new connection is
// answered 503 and closed, except that with every place taken the connection that has waited
// longest for a request (at least the grace) is closed to let the new one in. A descriptor is kept in reserve so that
// even with none left the server can accept, answer 503 and close, and accept errors back off instead of spinning.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/rest/HttpMessage.hpp"

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace server {

struct ConnectionLimits {
    std::size_t total = 8192;
    std::size_t perAddress = 512;
    // How long a connection that has sent no complete request keeps its place once the server is full.
    std::chrono::milliseconds waitingGrace{5000};
};

// Bodies are capped at kMaxBodyBytes, except on the paths that forPath raises (an upload);
// such a larger body is read by at most largeAtOnce connections at a time, since a request
// may ask for its whole declared length at once.
struct BodyLimits {
    std::function<std::size_t(std::string_view path)> forPath;  // empty: the usual cap everywhere
    std::size_t largeAtOnce = 8;
};

class HttpServer {
public:
    static constexpr std::size_t kMaxBodyBytes = std::size_t{64} * 1024;
    static constexpr std::size_t kMaxHeaderBytes = std::size_t{8} * 1024;

    using Responder = std::function<void(HttpResponse)>;
    using Handler = std::function<void(HttpRequest, Responder)>;

    // Binds and listens at once (port 0 picks a free port); throws when it cannot bind.
    HttpServer(boost::asio::io_context& io, const std::string& address, std::uint16_t port, Handler handler,
               ConnectionLimits limits = {}, BodyLimits bodies = {});
    ~HttpServer();

    std::uint16_t port() const;
    // Stops accepting; open connections end when their peers close them.
    void stop();
    std::size_t openConnections() const;

    // Raises the soft limit of open descriptors to the hard one; the new soft limit.
    static std::size_t raiseDescriptorLimit();

    class Listener;
    // What every connection of one server shares about request bodies.
    struct BodyPolicy;

private:
    std::shared_ptr<Listener> listener_;
};

}  // namespace server

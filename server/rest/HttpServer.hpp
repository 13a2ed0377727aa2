#pragma once
// An asynchronous HTTP/1.1 server with keep-alive on one io_context. Each complete request
// is handed to the handler on the io_context's thread. A deferred answer's work runs on the
// server's own worker threads and its finish back on the io_context, so what the handler and
// the finishes share is only ever touched by one thread. A handler, work or finish that
// throws answers 500 and the connection lives on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/rest/HttpMessage.hpp"

namespace boost::asio {
class io_context;
class thread_pool;
}  // namespace boost::asio

namespace server {

class HttpServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
    // Deferred work is password hashing, 64 MiB each: two at a time bound the memory it takes.
    static constexpr std::size_t kWorkerThreads = 2;

    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // Binds and listens at once (port 0 picks a free port); throws when it cannot bind.
    HttpServer(boost::asio::io_context& io, const std::string& address, std::uint16_t port, Handler handler);
    // Stops accepting and waits for the work in hand; deferred work not yet begun is dropped.
    // Meant to run once the io_context has stopped.
    ~HttpServer();

    std::uint16_t port() const;
    // Stops accepting; open connections end when their peers close them.
    void stop();

private:
    class Listener;
    std::shared_ptr<boost::asio::thread_pool> workers_;
    std::shared_ptr<Listener> listener_;
};

}  // namespace server

#pragma once
// An asynchronous HTTP/1.1 server with keep-alive on one io_context. Each complete request
// is handed to the handler; a handler that throws answers 500 and the connection lives on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/rest/HttpMessage.hpp"

namespace boost::asio {
class io_context;
}

namespace server {

class HttpServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;

    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Binds and listens at once (port 0 picks a free port); throws when it cannot bind.
    HttpServer(boost::asio::io_context& io, const std::string& address, std::uint16_t port, Handler handler);
    ~HttpServer();

    std::uint16_t port() const;
    // Stops accepting; open connections end when their peers close them.
    void stop();

private:
    class Listener;
    std::shared_ptr<Listener> listener_;
};

}  // namespace server

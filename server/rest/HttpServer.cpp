#include "server/rest/HttpServer.hpp"

#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <stdexcept>

#include "server/rest/HttpSession.hpp"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

class HttpServer::Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, const tcp::endpoint& endpoint, Handler handler, std::weak_ptr<asio::thread_pool> workers)
        : acceptor_(io), handler_(std::make_shared<const Handler>(std::move(handler))), workers_(std::move(workers)) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
    }

    void accept() {
        acceptor_.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
            if (!ec) std::make_shared<HttpSession>(std::move(socket), self->handler_, self->workers_)->start();
            self->accept();
        });
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    void stop() {
        beast::error_code ignored;
        acceptor_.close(ignored);
    }

private:
    tcp::acceptor acceptor_;
    std::shared_ptr<const Handler> handler_;
    std::weak_ptr<asio::thread_pool> workers_;
};

namespace {
tcp::endpoint endpointOf(const std::string& address, std::uint16_t port) {
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) throw std::runtime_error("'" + address + "' is not an IP address to listen on");
    return {ip, port};
}
}  // namespace

HttpServer::HttpServer(asio::io_context& io, const std::string& address, std::uint16_t port, Handler handler)
    : workers_(std::make_shared<asio::thread_pool>(kWorkerThreads)) {
    try {
        listener_ = std::make_shared<Listener>(io, endpointOf(address, port), std::move(handler), workers_);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + error.code().message());
    }
    listener_->accept();
}

HttpServer::~HttpServer() {
    stop();
    workers_->stop();
    workers_->join();
}

std::uint16_t HttpServer::port() const { return listener_->port(); }

void HttpServer::stop() { listener_->stop(); }

}  // namespace server

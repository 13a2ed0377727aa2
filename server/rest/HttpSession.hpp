#pragma once
// One client connection: reads requests one after another (keep-alive), hands each to the
// handler and writes its answer once the handler's responder is called. Lives as long as its
// pending asynchronous operation or an answer it waits for, holding its place under the
// server's connection caps; while it waits for a request it may be asked to give that place up.
#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "server/rest/AddressQuota.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/rest/WaitingConnections.hpp"

namespace server {

struct HttpServer::BodyPolicy {
    explicit BodyPolicy(BodyLimits given) : limits(std::move(given)) {}
    std::size_t limitFor(std::string_view path) const {
        return limits.forPath ? limits.forPath(path) : HttpServer::kMaxBodyBytes;
    }
    BodyLimits limits;
    std::size_t largeInProgress = 0;  // touched on the I/O thread only
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, std::string remoteAddress,
                std::shared_ptr<const HttpServer::Handler> handler, std::shared_ptr<HttpServer::BodyPolicy> bodies,
                std::shared_ptr<WaitingConnections> waiting, AddressQuota::Slot slot);
    ~HttpSession();
    void start() { readRequest(); }

private:
    // What answering one request needs to know of it.
    struct Exchange {
        std::string method, path;
        bool keepAlive = false;
    };

    void readRequest();
    void stopWaiting();
    void giveUpPlace();
    void onHeader(boost::beast::error_code ec);
    void onRead(boost::beast::error_code ec);
    void refuse(int status, std::string_view message);
    void releaseLargeBody();
    void answer(boost::beast::http::request<boost::beast::http::string_body> message);
    HttpResponse serverError(const Exchange& exchange, const std::string& what);
    void respond(const Exchange& exchange, const HttpResponse& response);
    void send(const HttpResponse& response, bool keepAlive);
    void close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<const HttpServer::Handler> handler_;
    std::shared_ptr<HttpServer::BodyPolicy> bodies_;
    bool readingLargeBody_ = false;
    std::string remoteAddress_;
    std::shared_ptr<WaitingConnections> waiting_;
    std::optional<WaitingConnections::Ticket> waitingTicket_;
    std::optional<AddressQuota::Slot> slot_;
};

}  // namespace server

#pragma once
// One client connection: reads requests one after another (keep-alive), hands each to the
// handler and writes its answer. Lives as long as its pending asynchronous operation.
#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "server/rest/HttpServer.hpp"

namespace server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<const HttpServer::Handler> handler);
    void start() { readRequest(); }

private:
    void readRequest();
    void onRead(boost::beast::error_code ec);
    HttpResponse answer(const boost::beast::http::request<boost::beast::http::string_body>& message);
    void send(const HttpResponse& response, bool keepAlive);
    void close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<const HttpServer::Handler> handler_;
    std::string remoteAddress_;
};

}  // namespace server

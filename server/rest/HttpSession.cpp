#include "server/rest/HttpSession.hpp"

#include <boost/asio/post.hpp>
#include <spdlog/spdlog.h>

#include <chrono>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
constexpr auto kIdleTimeout = std::chrono::seconds(60);

std::string pathOnly(const std::string& target) { return target.substr(0, target.find('?')); }
}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, std::string remoteAddress,
                         std::shared_ptr<const HttpServer::Handler> handler, AddressQuota::Slot slot)
    : stream_(std::move(socket)),
      handler_(std::move(handler)),
      remoteAddress_(std::move(remoteAddress)),
      slot_(std::move(slot)) {}

void HttpSession::readRequest() {
    parser_.emplace();
    parser_->body_limit(HttpServer::kMaxBodyBytes);
    parser_->header_limit(HttpServer::kMaxHeaderBytes);
    stream_.expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void HttpSession::onRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset) {
        return close();
    }
    if (ec) {
        spdlog::debug("http: bad request from {}: {}", remoteAddress_, ec.message());
        HttpResponse refusal{ec == http::error::body_limit ? 413 : 400,
                             R"({"result_push":[{"message":"Request refused","status":"False"}]})"};
        return send(refusal, false);
    }
    answer(parser_->get());
}

void HttpSession::answer(const http::request<http::string_body>& message) {
    HttpRequest request{std::string(message.method_string()),
                        std::string(message.target()),
                        std::string(message[http::field::content_type]),
                        std::string(message[http::field::authorization]),
                        message.body(),
                        remoteAddress_};
    Exchange exchange{request.method, pathOnly(request.target), message.keep_alive()};
    // Called once, from whichever thread has the answer; the writing happens back here.
    auto responder = [self = shared_from_this(), executor = stream_.get_executor(), exchange](HttpResponse response) {
        asio::post(executor, [self, exchange, response = std::move(response)] { self->respond(exchange, response); });
    };
    try {
        (*handler_)(std::move(request), std::move(responder));
    } catch (const std::exception& error) {
        respond(exchange, serverError(exchange, error.what()));
    }
}

HttpResponse HttpSession::serverError(const Exchange& exchange, const std::string& what) {
    spdlog::error("http: {} {} failed: {}", exchange.method, exchange.path, what);
    return server::serverError();
}

void HttpSession::respond(const Exchange& exchange, const HttpResponse& response) {
    // The read's time limit still runs, and the answer may have waited for the store.
    stream_.expires_after(kIdleTimeout);
    spdlog::debug("http: {} {} {} -> {}", remoteAddress_, exchange.method, exchange.path, response.status);
    send(response, exchange.keepAlive);
}

void HttpSession::send(const HttpResponse& response, bool keepAlive) {
    auto reply = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    reply->set(http::field::server, "pebblecourt-server");
    reply->set(http::field::content_type, response.contentType);
    reply->keep_alive(keepAlive);
    reply->body() = response.body;
    reply->prepare_payload();
    http::async_write(stream_, *reply, [self = shared_from_this(), reply, keepAlive](beast::error_code ec, std::size_t) {
        if (ec || !keepAlive) return self->close();
        self->readRequest();
    });
}

void HttpSession::close() {
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace server

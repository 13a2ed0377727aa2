/*
 * Carries one connection through a cycle: read the header, settle the body's cap, read the body,
 * call the handler, write the answer, and start over while keep-alive holds. Each asynchronous
 * step holds a shared pointer to the session, so it lives while something is pending, and its
 * destructor gives back what is left. It holds a connection slot throughout unless evicted, a
 * waiting ticket while a header is awaited, and for a large body a share of the upload limit until
 * the answer is written.
 */
#include "server/rest/HttpSession.hpp"

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include <chrono>
#include <cstdint>
#include <limits>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
constexpr auto kIdleTimeout = std::chrono::seconds(60);

// Without a '?' find returns npos and substr keeps everything; "/a?b=1" gives "/a". This keeps
// query values out of the log and out of the cap lookup.
std::string pathOnly(const std::string& target) { return target.substr(0, target.find('?')); }
}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, std::string remoteAddress,
                         std::shared_ptr<const HttpServer::Handler> handler,
                         std::shared_ptr<HttpServer::BodyPolicy> bodies, std::shared_ptr<WaitingConnections> waiting,
                         AddressQuota::Slot slot)
    : stream_(std::move(socket)),
      handler_(std::move(handler)),
      bodies_(std::move(bodies)),
      remoteAddress_(std::move(remoteAddress)),
      waiting_(std::move(waiting)),
      slot_(std::move(slot)) {}

// Covers a session that ends in the middle of a header or body; both calls do nothing when nothing
// is held.
HttpSession::~HttpSession() {
    stopWaiting();
    releaseLargeBody();
}

void HttpSession::stopWaiting() {
    if (waitingTicket_) waiting_->leave(*waitingTicket_);
    waitingTicket_.reset();
}

// The place is free at once, for the newcomer; the pending read ends aborted.
void HttpSession::giveUpPlace() {
    waitingTicket_.reset();  // the waiting list let go of it already
    // The empty slot is also the sign by which onRead knows the session was evicted and closes
    // without an answer.
    slot_.reset();
    spdlog::debug("http: idle connection from {} closed to make room", remoteAddress_);
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

void HttpSession::releaseLargeBody() {
    // The flag makes repeated calls harmless: the count shared by all sessions drops once for each
    // body counted.
    if (!readingLargeBody_) return;
    readingLargeBody_ = false;
    --bodies_->largeInProgress;
}

// The header first: the body's cap depends on the path it is sent to.
void HttpSession::readRequest() {
    releaseLargeBody();
    // A Beast parser takes a single message, so each request gets a new one. buffer_ is kept, as
    // it may already hold the start of the next request.
    parser_.emplace();
    // Beast compares a declared length with the limit while parsing the header, so its default
    // could refuse an upload before the path is known.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());  // held to its path's cap once the header is read
    parser_->header_limit(HttpServer::kMaxHeaderBytes);
    stream_.expires_after(kIdleTimeout);
    // A bare this is enough because onHeader and the destructor both leave the list before the
    // session can go away.
    waitingTicket_ = waiting_->enter([this] { giveUpPlace(); });
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSession::onHeader(beast::error_code ec) {
    // From here on the connection is no longer idle and cannot be evicted.
    stopWaiting();
    if (ec) return onRead(ec);
    const auto limit = bodies_->limitFor(pathOnly(std::string(parser_->get().target())));
    const auto declared = parser_->content_length();
    if (declared && *declared > limit) return refuse(413, "Request refused");
    // A length above the usual cap may be asked for at once: only a few such bodies at a time.
    if (limit > HttpServer::kMaxBodyBytes && (!declared || *declared > HttpServer::kMaxBodyBytes)) {
        if (bodies_->largeInProgress >= bodies_->limits.largeAtOnce) {
            spdlog::info("http: a large body from {} refused: {} uploads under way", remoteAddress_,
                         bodies_->largeInProgress);
            return refuse(503, "Server busy. Please try again");
        }
        // With a path cap of 1 MiB, a declared 100 KiB or an undeclared length is counted here,
        // while a declared 10 KiB is not.
        ++bodies_->largeInProgress;
        readingLargeBody_ = true;
    }
    if (parser_->is_done()) return answer(parser_->release());  // no body follows the header
    parser_->body_limit(limit);                                 // what a chunked body is held to
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void HttpSession::onRead(beast::error_code ec) {
    // In these cases nobody is left to answer, or the place was given up. end_of_stream is the
    // ordinary end of a keep-alive connection.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset ||
        !slot_) {
        return close();
    }
    if (ec) {
        spdlog::debug("http: bad request from {}: {}", remoteAddress_, ec.message());
        // A body without a declared length is caught here once it outgrows its cap.
        return refuse(ec == http::error::body_limit ? 413 : 400, "Request refused");
    }
    answer(parser_->release());
}

void HttpSession::refuse(int status, std::string_view message) {
    // The message goes into the JSON unescaped, so it must be plain text without quotes or
    // backslashes.
    HttpResponse refusal{status, R"({"result_push":[{"message":")" + std::string(message) + R"(","status":"False"}]})"};
    // The connection is not kept: unread bytes of the refused request may follow, and the next
    // request could not be told from them.
    send(refusal, false);
}

void HttpSession::answer(http::request<http::string_body> message) {
    HttpRequest request{std::string(message.method_string()),
                        std::string(message.target()),
                        std::string(message[http::field::content_type]),
                        std::string(message[http::field::authorization]),
                        std::move(message.body()),
                        remoteAddress_};
    // Copied out before the request is moved into the handler, since the answer and its log line
    // need these later.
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
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    return server::serverError();
}

void HttpSession::respond(const Exchange& exchange, const HttpResponse& response) {
    // The read's time limit still runs, and the answer may have waited for the store.
    stream_.expires_after(kIdleTimeout);
    spdlog::debug("http: {} {} {} -> {}", remoteAddress_, exchange.method, exchange.path, response.status);
    send(response, exchange.keepAlive);
}

void HttpSession::send(const HttpResponse& response, bool keepAlive) {
    // 11 is Beast's way of writing HTTP/1.1.
    auto reply = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    reply->set(http::field::server, "pebblecourt-server");
    reply->set(http::field::content_type, response.contentType);
    reply->keep_alive(keepAlive);
    reply->body() = response.body;
    // Sets Content-Length from the body, so it has to come after the body is filled in.
    reply->prepare_payload();
    // async_write only refers to the reply, so the callback holds it until the write is over.
    http::async_write(stream_, *reply,
                      [self = shared_from_this(), reply, keepAlive](beast::error_code ec, std::size_t) {
                          if (ec || !keepAlive) return self->close();
                          self->readRequest();
                      });
}

void HttpSession::close() {
    beast::error_code ignored;
    // Only the sending side is shut, so the peer can still read the answer; the socket itself
    // closes with the session.
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace server

/*
 * Listens on one address and turns accepted sockets into sessions within the connection limits. An
 * asynchronous accept waits for the first connection, non-blocking accepts then drain the queue,
 * and the wait begins again; an accept error goes through a back-off timer first. Handler, body
 * policy, quota and waiting list are held by shared pointers that every session gets or draws its
 * slot from, so open connections can outlast the listener. Pending callbacks keep the listener
 * itself alive until it is stopped.
 */
#include "server/rest/HttpServer.hpp"

#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "server/rest/AddressQuota.hpp"
#include "server/rest/HttpSession.hpp"
#include "server/rest/WaitingConnections.hpp"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {
// Complete bytes built once, since a refused socket never gets a session to write for it. The
// length is counted from the body, so the text can change without touching the header.
const std::string& busyAnswer() {
    static const std::string kBody =
        R"({"result_push":[{"message":"Server busy. Please try again","status":"False"}]})";
    static const std::string kAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nServer: pebblecourt-server\r\nContent-Type: application/json\r\n"
        "Connection: close\r\nRetry-After: 5\r\nContent-Length: " +
        std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
    return kAnswer;
}
constexpr auto kFirstBackOff = std::chrono::milliseconds(5);
constexpr auto kLongestBackOff = std::chrono::milliseconds(500);

// Best effort and never blocking: the answer fits a fresh socket's buffer, and a peer that
// does not read it loses nothing it was promised.
void answerBusyAndClose(int fd) {
    ::send(fd, busyAnswer().data(), busyAnswer().size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// Only the descriptor number matters, not the file behind it. A failed open gives -1, which the
// users of the reserve check for.
int openReserve() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
}  // namespace

class HttpServer::Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, const tcp::endpoint& endpoint, Handler handler, ConnectionLimits limits,
             BodyLimits bodies)
        : acceptor_(io),
          backOffTimer_(io),
          handler_(std::make_shared<const Handler>(std::move(handler))),
          bodies_(std::make_shared<BodyPolicy>(std::move(bodies))),
          count_(std::make_shared<AddressQuota>(limits.total, limits.perAddress)),
          waiting_(std::make_shared<WaitingConnections>(limits.waitingGrace)),
          reserve_(openReserve()) {
        // These calls throw on failure, which is how a port already in use reaches the HttpServer
        // constructor.
        acceptor_.open(endpoint.protocol());
        // Has to be set before bind; it lets a restarted server bind while old connections of the
        // port linger in TIME_WAIT.
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        // acceptWaiting depends on this: on an empty queue a blocking accept would hold up the
        // io_context's thread.
        acceptor_.non_blocking(true);
    }
    ~Listener() {
        if (reserve_ >= 0) ::close(reserve_);
    }

    void accept() {
        acceptor_.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            // A connection may have been accepted just before stop(), in which case the callback
            // carries no error; the is_open test covers that. Returning without a new accept lets
            // go of the listener.
            if (ec == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
            if (ec) return self->onAcceptError(ec);
            self->backOff_ = kFirstBackOff;
            self->admit(std::move(socket));
            self->acceptWaiting();
        });
    }

    // Asks the socket, so a configured port of 0 comes back as the one the system picked. Throws
    // once the acceptor is closed.
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::size_t open() const { return count_->total(); }

    void stop() {
        beast::error_code ignored;
        // Closing aborts the pending accept and the cancel below ends a back-off wait, so neither
        // callback starts another round.
        acceptor_.close(ignored);
        backOffTimer_.cancel();
    }

private:
    // Every connection already waiting is taken at once: one a turn of the loop lets a burst
    // of new connections wait behind every request of the open ones, for seconds when busy.
    void acceptWaiting() {
        for (;;) {
            beast::error_code ec;
            tcp::socket socket(acceptor_.get_executor());
            acceptor_.accept(socket, ec);
            // The queue is empty, so the loop ends by going back to the asynchronous wait.
            if (ec == asio::error::would_block || ec == asio::error::try_again) return accept();
            if (ec) return onAcceptError(ec);
            admit(std::move(socket));
        }
    }

    void admit(tcp::socket socket) {
        beast::error_code ec;
        // The peer may be gone already; such connections are all counted under the one address
        // "unknown".
        const auto remote = socket.remote_endpoint(ec);
        const auto address = ec ? std::string("unknown") : remote.address().to_string();
        auto slot = placeFor(address);
        if (!slot) {
            spdlog::debug("http: connection from {} refused: too many open", address);
            // release() takes the descriptor away from the socket object, which would otherwise
            // close it a second time.
            return answerBusyAndClose(socket.release());
        }
        // The slot moves into the session, so the place stays taken until the session gives it up
        // or ends.
        std::make_shared<HttpSession>(std::move(socket), address, handler_, bodies_, waiting_, std::move(*slot))
            ->start();
    }

    std::optional<AddressQuota::Slot> placeFor(const std::string& address) {
        if (auto slot = count_->take(address)) return slot;
        // The second take relies on the evicted session returning its slot at once, as giveUpPlace
        // does. It may still come back empty, and then the newcomer is refused.
        if (count_->fullButFor(address) && waiting_->evictOldest()) return count_->take(address);
        return std::nullopt;
    }

    void onAcceptError(const beast::error_code& ec) {
        // no_descriptors is the process's own limit; ENFILE is the system-wide one, compared by
        // its raw value. Other errors only wait.
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE) acceptWithReserve();
        spdlog::warn("http: accept failed ({}); trying again in {} ms", ec.message(), backOff_.count());
        backOffTimer_.expires_after(backOff_);
        // The waits run 5, 10, 20 up to 320 ms, then 640 is held to 500. The next asynchronous
        // accept that succeeds sets it back to 5.
        backOff_ = std::min(backOff_ * 2, kLongestBackOff);
        backOffTimer_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited && self->acceptor_.is_open()) self->accept();
        });
    }

    // With no descriptor left, the spare one is given up for a moment to take the oldest
    // waiting connection off the queue and tell it the server is busy.
    void acceptWithReserve() {
        // An earlier reopening failed, so there is no descriptor to give up.
        if (reserve_ < 0) return;
        ::close(reserve_);
        // The order matters: the number just closed is the one accept4 can use, and
        // answerBusyAndClose frees it again before the reserve is reopened.
        const int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) answerBusyAndClose(fd);
        reserve_ = openReserve();
    }

    tcp::acceptor acceptor_;
    asio::steady_timer backOffTimer_;
    std::chrono::milliseconds backOff_ = kFirstBackOff;
    std::shared_ptr<const Handler> handler_;
    std::shared_ptr<BodyPolicy> bodies_;
    std::shared_ptr<AddressQuota> count_;
    std::shared_ptr<WaitingConnections> waiting_;
    int reserve_;
};

namespace {
tcp::endpoint endpointOf(const std::string& address, std::uint16_t port) {
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) throw std::runtime_error("'" + address + "' is not an IP address to listen on");
    return {ip, port};
}
}  // namespace

HttpServer::HttpServer(asio::io_context& io, const std::string& address, std::uint16_t port, Handler handler,
                       ConnectionLimits limits, BodyLimits bodies) {
    try {
        // The error endpointOf throws is a plain runtime_error, so it passes the catch below with
        // its own message.
        listener_ =
            std::make_shared<Listener>(io, endpointOf(address, port), std::move(handler), limits, std::move(bodies));
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " +
                                 error.code().message());
    }
    // Not done in the Listener constructor, because shared_from_this needs a shared pointer that
    // already owns the object.
    listener_->accept();
}

HttpServer::~HttpServer() {
    // A back-off timer that will not cancel at shutdown changes nothing; it must not end the process.
    try {
        stop();
    } catch (const std::exception&) {}
}

std::uint16_t HttpServer::port() const { return listener_->port(); }

void HttpServer::stop() { listener_->stop(); }

// Counts places held, so an evicted session is gone from the number at once.
std::size_t HttpServer::openConnections() const { return listener_->open(); }

std::size_t HttpServer::raiseDescriptorLimit() {
    rlimit limit{};
    // 0 means the limit could not be read.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        const auto before = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        // If raising fails, the old soft limit is still in force and is what gets reported: soft
        // 1024 and hard 4096 return 4096 on success, 1024 otherwise.
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) limit.rlim_cur = before;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace server

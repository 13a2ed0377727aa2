/*
 * Serves canned HTTP responses on a free loopback port and keeps the requests it was sent. The
 * constructor opens the listener and starts a thread, which takes one connection per response, in
 * order, reads the request and sends the response bytes unchanged. The received requests are read
 * only after that thread has been joined, so the list needs no lock.
 */
#include "LoopbackHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace backend::testing {

namespace {

// Returns an open socket that the caller must close, and stores its port in the argument.
int listenOnLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below finds out which.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, so each char goes through unsigned char first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Takes the head without its closing blank line. For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and
// 10, so the target is the 6 characters from index 4.
ReceivedRequest parseHead(const std::string& head) {
    ReceivedRequest request;
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto space1 = first.find(' ');
    const auto space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const auto start = lineEnd + 2;
        // The last header has no line end after it, so this gives npos; substr then takes the rest
        // and the loop stops.
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Names are stored in lower case, so lookups must use lower case too. A repeated header
        // keeps its last value.
        request.headers[lower(line.substr(0, colon))] = value;
    }
    return request;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string response)
    : LoopbackHttpServer(std::vector<std::string>{std::move(response)}) {}

LoopbackHttpServer::LoopbackHttpServer(std::vector<std::string> responses) : responses_(std::move(responses)) {
    // Listening starts before the thread does, so url() is valid and clients can connect as soon
    // as the constructor returns.
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Ends a wait for a client that never comes; the join must finish before the listener is
    // closed, since the thread still uses it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackHttpServer::answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Canned\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The port was free a moment ago and its listener is closed at once, so a client can try an
// address where this helper no longer listens.
std::uint16_t LoopbackHttpServer::closedPort() {
    std::uint16_t port = 0;
    ::close(listenOnLoopback(port));
    return port;
}

// Nothing accepts here, yet the system completes the connection from the backlog, so a client
// connects and then gets no answer. The caller closes the returned socket.
int LoopbackHttpServer::silentListener(std::uint16_t& port) { return listenOnLoopback(port); }

std::string LoopbackHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

const ReceivedRequest& LoopbackHttpServer::received() {
    static const ReceivedRequest none;
    const auto& all = receivedAll();
    return all.empty() ? none : all.front();
}

// Waits until the thread has served its responses, so make as many requests as there are responses
// before calling it.
const std::vector<ReceivedRequest>& LoopbackHttpServer::receivedAll() {
    if (thread_.joinable()) thread_.join();
    return received_;
}

void LoopbackHttpServer::serve() {
    for (const auto& response : responses_)
        if (!serveOne(response)) return;
}

bool LoopbackHttpServer::serveOne(const std::string& response) {
    pollfd waiting{listener_, POLLIN, 0};
    while (!stop_) {
        waiting.revents = 0;
        // Waits in slices of 50 ms so that stop_ is noticed soon.
        if (::poll(&waiting, 1, 50) > 0 && (waiting.revents & POLLIN)) break;
    }
    // Tells a waiting client from a loop ended by stop_.
    if (!(waiting.revents & POLLIN)) return false;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return false;
    ReceivedRequest request;
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    while (true) {
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            request = parseHead(data.substr(0, headEnd));
            const auto length = request.headers.find("content-length");
            // With the head ending at index 40 and a content-length of 5, 49 bytes are wanted:
            // head, 4 for the blank line, body.
            wanted = headEnd + 4 + (length == request.headers.end() ? 0 : std::stoul(length->second));
        }
        if (headEnd != std::string::npos && data.size() >= wanted) break;
        const auto got = ::recv(connection, buffer, sizeof buffer, 0);
        // The client closed early or the read failed; what arrived so far is still recorded and
        // answered.
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    if (headEnd != std::string::npos) request.body = data.substr(headEnd + 4);
    received_.push_back(std::move(request));
    ::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
    return true;
}

}  // namespace backend::testing

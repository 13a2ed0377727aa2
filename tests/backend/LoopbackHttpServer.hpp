#pragma once
// A canned HTTP server on 127.0.0.1 for tests: a thread accepts one connection per canned
// response, in order, reads one request on it, answers with that response and closes it.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace backend::testing {

struct ReceivedRequest {
    std::string method;
    std::string target;                          // path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string response);
    explicit LoopbackHttpServer(std::vector<std::string> responses);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    static std::string answer(int status, const std::string& body);
    // A port on which nothing listens (bound, then released).
    static std::uint16_t closedPort();
    // A socket that listens but never accepts: connections wait for an answer that never comes.
    // Close the answered descriptor when done.
    static int silentListener(std::uint16_t& port);

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& target) const;
    // Waits for the server thread to end and answers the (first) request it read.
    const ReceivedRequest& received();
    const std::vector<ReceivedRequest>& receivedAll();

private:
    void serve();
    bool serveOne(const std::string& response);

    std::vector<std::string> responses_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<ReceivedRequest> received_;
    std::thread thread_;
};

}  // namespace backend::testing

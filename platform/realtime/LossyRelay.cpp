/*
 * Relays UDP datagrams between a client and a service through two sockets, dropping some and
 * delaying the rest. The constructor opens both sockets and starts a thread only when everything
 * succeeded. That thread reads each side, draws a fate for every datagram on arrival, and queues
 * the survivors until they are due for the other side. The queue and the client's address belong
 * to the thread alone; other threads share only the atomic counters and the stop flag.
 */
#include "platform/realtime/LossyRelay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <string_view>

#include "platform/Log.hpp"
#include "platform/Random.hpp"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often the thread looks at its stop flag while nothing happens.
constexpr int kIdlePollMs = 10;
// Larger than any UDP payload over IPv4, so a datagram is never cut short on reading.
constexpr std::size_t kMaxDatagram = 65536;

struct Held {
    Clock::time_point due;
    bool toService;
    std::string bytes;
};

// Each direction draws the fates of its own datagrams, in their order.
class Fates {
public:
    Fates(std::uint64_t seed, double loss) : random_(seed), loss_(loss) {}
    // The top 53 bits, scaled by 2^-53, give a number in [0, 1) that a double holds exactly. A
    // draw of 0.5 drops the datagram at a loss of 0.6 and keeps it at 0.2. With no loss, no number
    // is drawn.
    bool dropNext() { return loss_ > 0 && static_cast<double>(random_.nextU64() >> 11) * 0x1p-53 < loss_; }

private:
    Random random_;
    double loss_;
};

// Non-blocking, because run() reads each socket until nothing is left and must not hang on the
// last read.
int udpSocket() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

}  // namespace

LossyRelay::LossyRelay(const std::string& host, std::uint16_t port, LinkFaults faults) : faults_(faults) {
    sockaddr_in service{};
    service.sin_family = AF_INET;
    service.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &service.sin_addr) != 1) {
        Log::warn(cat("lossy relay: ", host, " is not an IPv4 address"));
        return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, which getsockname() reads back below.
    local.sin_port = 0;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    front_ = udpSocket();
    back_ = udpSocket();
    socklen_t length = sizeof local;
    if (front_ < 0 || back_ < 0 || ::bind(front_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(front_, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        ::connect(back_, reinterpret_cast<const sockaddr*>(&service), sizeof service) != 0) {
        Log::warn("lossy relay: cannot open its sockets");
        return;
    }
    // Set only once every step has succeeded, so listening() stays false after a failure; the
    // destructor closes whatever was opened.
    port_ = ntohs(local.sin_port);
    thread_ = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    // The thread must end before the sockets close, or it could poll descriptors that are already
    // closed. Its poll waits at most kIdlePollMs, so the join is short.
    if (thread_.joinable()) thread_.join();
    for (int fd : {front_, back_})
        if (fd >= 0) ::close(fd);
}

void LossyRelay::run() {
    // Seed 1 gives 3 and 4, seed 2 gives 5 and 6: the two directions differ, and neighbouring
    // seeds share no stream.
    Fates toService(faults_.seed * 2 + 1, faults_.loss), toClient(faults_.seed * 2 + 2, faults_.loss);
    const auto delay =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(faults_.delayMs));
    std::deque<Held> held;  // in order of arrival, so in order of due time: the delay is one
    sockaddr_in client{};
    bool clientKnown = false;
    std::string buffer(kMaxDatagram, '\0');

    const auto take = [&](bool fromClient) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = fromClient ? ::recvfrom(front_, buffer.data(), buffer.size(), 0,
                                                  reinterpret_cast<sockaddr*>(&from), &length)
                                     : ::recv(back_, buffer.data(), buffer.size(), 0);
        // Nothing left to read, or an error, ends the draining loop. An empty datagram has n == 0
        // and is relayed like any other.
        if (n < 0) return false;
        if (fromClient) {
            // Answers go to whichever address sent last, so a client that changes its port is
            // followed.
            client = from;
            clientKnown = true;
        }
        if ((fromClient ? toService : toClient).dropNext()) {
            ++dropped_;
        } else {
            held.push_back({Clock::now() + delay, fromClient, std::string(buffer.data(), static_cast<std::size_t>(n))});
        }
        return true;
    };

    while (!stop_) {
        const auto now = Clock::now();
        while (!held.empty() && held.front().due <= now) {
            const Held& h = held.front();
            if (h.toService) {
                ::send(back_, h.bytes.data(), h.bytes.size(), MSG_NOSIGNAL);
            } else if (clientKnown) {
                ::sendto(front_, h.bytes.data(), h.bytes.size(), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&client), sizeof client);
            }
            ++forwarded_;
            held.pop_front();
        }
        int waitMs = kIdlePollMs;
        if (!held.empty()) {
            // Rounded up, so the poll does not wake just before the due time and spin. 3.2 ms left
            // waits 4, 50 ms left waits 10 so that the stop flag is still seen, and an overdue
            // datagram waits 0.
            const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - now).count();
            waitMs = static_cast<int>(std::clamp<long long>(untilDue, 0, kIdlePollMs));
        }
        std::array<pollfd, 2> fds{pollfd{front_, POLLIN, 0}, pollfd{back_, POLLIN, 0}};
        // A timeout goes back to the top, where datagrams that have come due are sent.
        if (::poll(fds.data(), fds.size(), waitMs) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN)
                while (take(i == 0)) {}
    }
}

}  // namespace platform

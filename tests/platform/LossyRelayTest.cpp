// The lossy relay of fault runs on loopback: datagrams go both ways, the same seed loses the
// same datagrams, and nothing is lost without a loss chance.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/realtime/LossyRelay.hpp"

namespace {

class UdpSocket {
public:
    UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(local.sin_port);
    }
    ~UdpSocket() { ::close(fd_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    std::uint16_t port() const { return port_; }
    void sendTo(std::uint16_t port, const std::string& text) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // The next datagram within waitMs, and where it came from; empty when none came.
    std::string receive(int waitMs, std::uint16_t* fromPort = nullptr) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return {};
        char buffer[512];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (fromPort) *fromPort = ntohs(from.sin_port);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string{};
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// Sends `count` numbered datagrams through a fresh relay and answers the numbers that arrived.
std::set<int> arrivedThrough(platform::LinkFaults faults, int count) {
    UdpSocket service, client;
    platform::LossyRelay relay("127.0.0.1", service.port(), faults);
    EXPECT_TRUE(relay.listening());
    for (int i = 0; i < count; ++i) client.sendTo(relay.port(), std::to_string(i));
    std::set<int> arrived;
    // Bounded: a datagram that has not come within half a second of the last one is lost.
    for (std::string got; !(got = service.receive(500)).empty();) arrived.insert(std::stoi(got));
    return arrived;
}

TEST(LossyRelayTest, TheSameSeedLosesTheSameDatagramsAndAnotherSeedOthers) {
    const platform::LinkFaults faults{0.2, 0, 7};
    const auto first = arrivedThrough(faults, 200);
    EXPECT_EQ(arrivedThrough(faults, 200), first);
    EXPECT_NE(arrivedThrough({0.2, 0, 8}, 200), first);
    // About a fifth is lost: far from none and far from all.
    EXPECT_GT(first.size(), 120u);
    EXPECT_LT(first.size(), 190u);
}

TEST(LossyRelayTest, WithoutLossEveryDatagramArrivesInOrderThroughTheDelayAndAnswersComeBack) {
    UdpSocket service, client;
    platform::LossyRelay relay("127.0.0.1", service.port(), {0, 20, 1});
    ASSERT_TRUE(relay.listening());
    for (int i = 0; i < 50; ++i) client.sendTo(relay.port(), std::to_string(i));
    std::uint16_t relayBack = 0;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(service.receive(2000, &relayBack), std::to_string(i)) << "in order, none lost";
    service.sendTo(relayBack, "answer");
    EXPECT_EQ(client.receive(2000), "answer");
    EXPECT_EQ(relay.counts().dropped, 0u);
}

}  // namespace

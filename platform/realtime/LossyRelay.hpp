#pragma once
// A bad network of our own between one ENet client and its service, for fault runs on
// loopback (no privileges, no kernel module): a UDP relay on 127.0.0.1 that forwards each
// datagram both ways, losing it with a fixed chance and holding the rest for a fixed delay.
// The fate of the n-th datagram of each direction comes from the seed alone, so a run's
// losses are the same every time. Runs on a thread of its own, in real time.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace platform {

struct LinkFaults {
    double loss = 0;     // chance in [0, 1) that a datagram is dropped
    double delayMs = 0;  // how long each datagram that gets through is held
    std::uint64_t seed = 1;

    bool any() const { return loss > 0 || delayMs > 0; }
};

class LossyRelay {
public:
    struct Counts {
        std::uint64_t forwarded = 0;
        std::uint64_t dropped = 0;
    };

    // Relays to the service at host:port (an IPv4 address); check listening() after.
    LossyRelay(const std::string& host, std::uint16_t port, LinkFaults faults);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    bool listening() const { return port_ != 0; }
    // The loopback port the client sends to instead of the service.
    std::uint16_t port() const { return port_; }
    Counts counts() const { return {forwarded_.load(), dropped_.load()}; }

private:
    void run();

    LinkFaults faults_;
    int front_ = -1;  // the client's side
    int back_ = -1;   // connected to the service
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0}, dropped_{0};
    std::thread thread_;
};

}  // namespace platform

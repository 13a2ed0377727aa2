#pragma once
// One client connection to the realtime service over ENet: a host of one peer, the
// service's messages in and out on one reliable ordered channel, polled without blocking
// (or with a short wait, for tests that step frames quickly).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/realtime/LossyRelay.hpp"
#include "platform/realtime/RoomWire.hpp"

// ENet's own struct names, declared here so this header needs no ENet include.
struct _ENetAddress;  // NOLINT(bugprone-reserved-identifier)
struct _ENetHost;     // NOLINT(bugprone-reserved-identifier)
struct _ENetPeer;     // NOLINT(bugprone-reserved-identifier)

namespace platform {

class EnetConnection {
public:
    // A running app that has heard nothing back for this long, while resending at least
    // once a second, has lost the service (a lossy link still answers some resends).
    static constexpr unsigned kUnansweredMs = 15000;
    struct Handlers {
        std::function<void()> connected;
        std::function<void(const ServerMessage&)> message;
        std::function<void()> lost;  // refused, timed out or closed by the service
    };

    EnetConnection();
    ~EnetConnection();
    EnetConnection(const EnetConnection&) = delete;
    EnetConnection& operator=(const EnetConnection&) = delete;

    // Starts connecting; false (logged) when the address is not an IP address or no host
    // can be made. `connected` or `lost` tells the outcome from a later service().
    bool open(const std::string& host, std::uint16_t port);
    // Tells the service and drops the peer; nothing more is handed to the handlers.
    void close();
    bool isOpen() const { return peer_ != nullptr; }
    bool send(const ClientMessage& message);
    // How long the connection may stay without an answer before it counts as lost.
    void setTimeout(double seconds);
    // Later connections go through a lossy relay of their own (fault runs); none by default.
    void setFaults(LinkFaults faults) { faults_ = faults; }
    // What the relay of the current connection did; zero without one.
    LossyRelay::Counts relayCounts() const { return relay_ ? relay_->counts() : LossyRelay::Counts{}; }

    // Moves traffic on and hands what arrived to the handlers, waiting at most waitMs.
    void service(const Handlers& handlers, int waitMs = 0);

private:
    // Points the address at a new relay to where it pointed; false (logged) when none opens.
    bool throughRelay(_ENetAddress& address);

    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    LinkFaults faults_;
    unsigned opened_ = 0;
    std::unique_ptr<LossyRelay> relay_;
};

}  // namespace platform

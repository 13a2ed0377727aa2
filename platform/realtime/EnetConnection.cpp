/*
 * Keeps at most one ENet peer, on a client host of its own, and turns ENet's events into handler
 * calls. open() only starts the handshake; repeated calls to service() carry it on, decode what
 * arrives and report the outcome. send() hands ENet a reliable packet on channel 0. close() takes
 * down peer, host and relay in that order and may be called from inside a handler.
 */
#include "platform/realtime/EnetConnection.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>

#include "platform/Log.hpp"
#include "platform/realtime/EnetResends.hpp"

namespace platform {

namespace {
bool enetReady() {
    static std::once_flag once;
    static bool ready = false;
    // ENet is initialised once for the process, and the result is kept: after a failure later
    // calls answer false without trying again.
    std::call_once(once, [] { ready = enet_initialize() == 0; });
    return ready;
}
}  // namespace

EnetConnection::EnetConnection() = default;

EnetConnection::~EnetConnection() { close(); }

bool EnetConnection::open(const std::string& host, std::uint16_t port) {
    close();
    if (!enetReady()) {
        Log::error("realtime: ENet cannot start");
        return false;
    }
    ENetAddress address{};
    // A literal IP address is tried first; only if that fails is the host looked up as a name,
    // which can block the caller.
    if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0) {
        Log::warn(cat("realtime: cannot resolve the room service's host ", host));
        return false;
    }
    address.port = port;
    // The port must be set by now: throughRelay() takes it as the relay's target and then
    // overwrites it with the relay's own.
    if (faults_.any() && !throughRelay(address)) return false;
    // A fresh socket for every connection: the service's late goodbye to an earlier
    // connection must not reach this one, which would take the same peer slot.
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) {
        Log::error("realtime: ENet cannot create a client host");
        return false;
    }
    peer_ = enet_host_connect(host_, &address, 1, 0);
    if (!peer_) {
        Log::error("realtime: ENet cannot start a connection");
        return false;
    }
    enet_peer_timeout(peer_, enet_resends::kTimeoutLimit, kUnansweredMs, ENET_PEER_TIMEOUT_MAXIMUM);
    enet_peer_ping_interval(peer_, enet_resends::kPingIntervalMs);
    return true;
}

bool EnetConnection::throughRelay(ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return false;
    LinkFaults faults = faults_;
    faults.seed = faults_.seed + opened_++;  // each connection its own losses, the same every run
    relay_ = std::make_unique<LossyRelay>(ip, address.port, faults);
    if (!relay_->listening()) {
        Log::error("realtime: the lossy relay cannot open");
        relay_.reset();
        return false;
    }
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = relay_->port();
    return true;
}

void EnetConnection::close() {
    if (peer_) {
        // ENet raises no disconnect event for this call, so closing from this side does not reach
        // handlers.lost. It needs the host alive, because the peer lives in the host's memory.
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
        enet_host_flush(host_);
    }
    if (host_) {
        enet_host_destroy(host_);
        host_ = nullptr;
    }
    relay_.reset();
}

bool EnetConnection::send(const ClientMessage& message) {
    if (!peer_) return false;
    const std::string bytes = RoomWire::encode(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    if (enet_peer_send(peer_, 0, packet) != 0) {
        // ENet owns a packet once enet_peer_send() has taken it; one it did not take still belongs
        // to the caller and must be freed here.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetConnection::setTimeout(double seconds) {
    if (!peer_) return;
    // Kept within 5 to 600 seconds. Given 60, the limits below become 15000 and 60000 ms; given 5,
    // both are 5000 ms, so the lower never exceeds the upper.
    const auto ms = static_cast<enet_uint32>(std::clamp(seconds, 5.0, 600.0) * 1000);
    // The long limit covers an app held in the background, which sends nothing meanwhile;
    // a running app whose resends go unanswered for a few seconds has lost the service.
    enet_peer_timeout(peer_, enet_resends::kTimeoutLimit, std::min<enet_uint32>(ms, kUnansweredMs), ms);
}

void EnetConnection::service(const Handlers& handlers, int waitMs) {
    if (!host_ || !peer_) return;
    ENetEvent event;
    // Only this first poll may wait. The loop then takes what is already there with a wait of 0,
    // so the wait is not repeated for each message.
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(std::max(waitMs, 0)));
    while (got > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (handlers.connected) handlers.connected();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const std::string_view bytes(reinterpret_cast<const char*>(event.packet->data),
                                             event.packet->dataLength);
                auto message = RoomWire::decodeServer(bytes);
                // The bytes may not be read after this; bytes.size() below still works because the
                // view holds the length itself.
                enet_packet_destroy(event.packet);
                if (!message) {
                    Log::warn(
                        cat("realtime: a malformed message of ", bytes.size(), " bytes from the service; dropped"));
                } else if (handlers.message) {
                    handlers.message(*message);
                }
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                // Cleared before the handler runs, so isOpen() is already false there and the
                // handler may open a new connection. The return keeps this loop from going on with
                // it.
                peer_ = nullptr;
                if (handlers.lost) handlers.lost();
                return;
            case ENET_EVENT_TYPE_NONE: break;
        }
        // A handler may have closed the connection.
        if (!peer_) return;
        got = enet_host_service(host_, &event, 0);
    }
    if (got < 0) Log::warn("realtime: the network failed while serving the connection");
    enet_resends::keepShort(*peer_);
}

}  // namespace platform

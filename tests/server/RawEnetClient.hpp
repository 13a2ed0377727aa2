#pragma once
// A bare ENet client for the tests of what the room service refuses: its host binds an address
// of its own (any of 127.0.0.0/8), its peers send any bytes at all, and it can stop reading.
#include <enet/enet.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/RoomWire.hpp"

namespace testing_support {

class RawEnetClient {
public:
    RawEnetClient(const std::string& ip, std::size_t peers) {
        if (enet_initialize() != 0) throw std::runtime_error("ENet cannot start");
        ENetAddress own{};
        enet_address_set_host_ip(&own, ip.c_str());
        host_ = enet_host_create(&own, peers, 1, 0, 0);
        if (!host_) throw std::runtime_error("cannot bind a test client to " + ip);
    }
    ~RawEnetClient() { enet_host_destroy(host_); }
    RawEnetClient(const RawEnetClient&) = delete;
    RawEnetClient& operator=(const RawEnetClient&) = delete;

    ENetPeer* connect(std::uint16_t port) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        return enet_host_connect(host_, &to, 1, 0);
    }
    void send(ENetPeer* peer, std::string_view bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    void send(ENetPeer* peer, const platform::ClientMessage& message) {
        send(peer, platform::RoomWire::encode(message));
    }

    // Moves traffic on and takes what came; waits a millisecond at most.
    void step() {
        ENetEvent event;
        int got = enet_host_service(host_, &event, 1);
        while (got > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected.insert(event.peer);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) disconnected.insert(event.peer);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const std::string_view bytes(reinterpret_cast<const char*>(event.packet->data),
                                             event.packet->dataLength);
                if (auto message = platform::RoomWire::decodeServer(bytes)) received[event.peer].push_back(*message);
                enet_packet_destroy(event.packet);
            }
            got = enet_host_check_events(host_, &event);
        }
        // ENet hands over a connection before it has acknowledged it.
        enet_host_flush(host_);
    }
    // Steps until `done` holds; bounded, so that a lost message fails the test in seconds.
    bool until(const std::function<bool()>& done) {
        for (int step = 0; step < 10000 && !done(); ++step) this->step();
        return done();
    }
    template <class Message>
    bool heard(
        ENetPeer* peer,
        const std::function<bool(const Message&)>& matches = [](const Message&) { return true; }) const {
        const auto it = received.find(peer);
        if (it == received.end()) return false;
        for (const auto& message : it->second)
            if (const auto* m = std::get_if<Message>(&message); m && matches(*m)) return true;
        return false;
    }

    std::set<ENetPeer*> connected;
    std::set<ENetPeer*> disconnected;
    std::map<ENetPeer*, std::vector<platform::ServerMessage>> received;

private:
    ENetHost* host_ = nullptr;
};

}  // namespace testing_support

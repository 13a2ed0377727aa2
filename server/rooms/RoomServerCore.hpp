#pragma once
// What the network threads of EnetRoomServer share: the services behind one lock, which shard
// serves each of their peers, the connections of each client address over every shard, and
// the log of the transport's warnings.
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "platform/LogLimiter.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"

namespace server {

class EnetShard;

struct RoomServerCore {
    struct Route {
        EnetShard* shard = nullptr;
        ENetPeer* peer = nullptr;
    };

    EnetRoomServer::Options options;
    EnetRoomServer::Authenticator authenticator;
    mutable std::mutex mutex;  // the services, the routes, the counts per address and the shards' lists
    RoomService rooms;
    ChatService chat;
    std::unordered_map<PeerId, Route> roomRoutes;
    std::unordered_map<PeerId, Route> chatRoutes;
    std::unordered_map<enet_uint32, int> connectionsFrom;  // by client address (IPv4, network order)
    std::atomic<bool> running{true};
    std::atomic<std::size_t> connections{0};  // authenticated, over every shard
    // Warnings about connections, per client address and kind: a flood of bad packets or
    // connections from one address writes a few lines an interval.
    platform::LogLimiter networkLog;
    // The rooms' clock: real seconds since the service began.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    double clock() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }

    // A place for one more connection from the address; false when it holds its share.
    bool takeAddressPlace(enet_uint32 address) {
        std::lock_guard lock(mutex);
        int& held = connectionsFrom[address];
        if (held >= options.connectionsPerAddress) return false;
        ++held;
        return true;
    }
    void giveAddressPlace(enet_uint32 address) {
        std::lock_guard lock(mutex);
        const auto it = connectionsFrom.find(address);
        if (it != connectionsFrom.end() && --it->second <= 0) connectionsFrom.erase(it);
    }
};

}  // namespace server

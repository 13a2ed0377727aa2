#pragma once
// One ENet host of the room service and its connections: what they send becomes requests to
// the services, and what the services queued for them becomes packets. A ShardThread drives
// it; the services' notifiers fill its lists under the core's lock.
//
// What a shard guards against: a connection's first message must authenticate it in time;
// one address holds at most its share of connections over every shard; a full shard lets a
// newcomer in by closing the connection quiet longest past the grace; a connection that keeps
// sending malformed messages is closed; and a peer with more bytes waiting for it than the
// bound, counted from when a packet is queued until ENet frees it (acknowledged, or the peer
// gone), is dropped as one that stopped reading.
#include <enet/enet.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/realtime/RoomWire.hpp"
#include "server/rooms/IdleConnections.hpp"
#include "server/rooms/RoomService.hpp"

namespace server {

struct RoomServerCore;
class ShardThread;

class EnetShard {
public:
    using Bytes = std::shared_ptr<const std::string>;
    // Each message the services queued, encoded once for all the recipients a thread serves.
    class Encodings {
    public:
        const Bytes& of(const RoomService::SharedDelivery& delivery);

    private:
        // The delivery is kept so that its address stays its own while the encoding is used.
        std::unordered_map<const platform::Delivery*, std::pair<RoomService::SharedDelivery, Bytes>> encoded_;
    };

    // Binds the host (the first of a port binds before it shares it, so a port another process
    // serves is refused); throws when it cannot.
    EnetShard(RoomServerCore& core, const ENetAddress& address, bool first);
    ~EnetShard();
    EnetShard(const EnetShard&) = delete;
    EnetShard& operator=(const EnetShard&) = delete;

    std::uint16_t port() const;
    int socket() const { return static_cast<int>(host_->socket); }
    void setThread(ShardThread* thread) { thread_ = thread; }
    ShardThread* thread() const { return thread_; }
    bool hasConnections() const { return !connections_.empty(); }

    // ---- its thread ----
    // One ENet service (sends, resends, receives) and every event it gathered.
    void service();
    // What `collect` gathered, and the peers the services dropped.
    void sendCollected();
    // Sends what was queued since the host last sent; nothing when nothing was.
    void flushIfQueued();
    // Unauthenticated connections that ran out of time, resend waits kept short.
    void keepUp();
    // Tells every peer and has the services forget them.
    void leave();

    // ---- under the core's lock ----
    void collect(Encodings& encodings);
    // Filled by the services' notifiers.
    std::vector<PeerId> dirtyRooms;
    std::vector<PeerId> dirtyChat;
    std::vector<ENetPeer*> toClose;

private:
    enum class Kind { Unauthenticated, Rooms, Chat };
    struct Connection {
        Kind kind = Kind::Unauthenticated;
        PeerId servicePeer = 0;
        std::string playerId;
        std::string from;         // the client's address, for log lines
        enet_uint32 address = 0;  // and as its place among its address's connections
        enet_uint32 connectedAt = 0;
        int malformed = 0;
        IdleConnections::Ticket idle;
    };
    using Outgoing = std::vector<std::pair<ENetPeer*, Bytes>>;

    void handle(const ENetEvent& event);
    void onConnect(ENetPeer* peer);
    bool makeRoomForNewcomer(const std::string& from);
    void admit(ENetPeer* peer, std::string from);
    void refuseConnection(ENetPeer* peer, const std::string& from, std::string_view kind, const std::string& line);
    void onReceive(ENetPeer* peer, std::string_view bytes);
    void onMalformed(ENetPeer* peer, Connection& connection, std::size_t size);
    void authenticate(ENetPeer* peer, Connection& connection, const platform::Authenticate& request);
    void roomRequest(ENetPeer* peer, Connection& connection, const platform::ClientMessage& message, Outgoing& out);
    void chatRequest(ENetPeer* peer, Connection& connection, const platform::ClientMessage& message, Outgoing& out);
    void setBackgroundTimeout(ENetPeer* peer, int seconds);
    // Under the lock: what the services queued for one peer, oldest first.
    void collectRooms(PeerId id, Encodings& encodings, Outgoing& out);
    void collectChat(PeerId id, Outgoing& out);
    void send(const Outgoing& out);
    void sendNow(ENetPeer* peer, const platform::ServerMessage& message);
    void queuePacket(ENetPeer* peer, const std::string& bytes);
    void dropOverBound();
    // Closes at once: the peer's slot and what waited for it are free when this returns.
    void closeNow(ENetPeer* peer);
    // Forgets the connection: its address's place, its place among the quiet, the services' peer.
    void forget(ENetPeer* peer);
    void closeUnauthenticated(enet_uint32 now);
    void keepResendsShort(enet_uint32 now);
    void growPeerTable();
    void warn(const std::string& from, std::string_view kind, const std::string& line);
    static void uncountFreedPacket(ENetPacket* packet);
    static Connection* connectionOf(ENetPeer* peer) { return static_cast<Connection*>(peer->data); }

    RoomServerCore& core_;
    // Bytes queued for each peer slot and not yet freed by ENet; before the host, so that a
    // destroyed host's last packets can still be uncounted.
    std::vector<std::size_t> waiting_;
    ENetHost* host_ = nullptr;
    int slots_ = 0;  // what the host's table may grow to
    ShardThread* thread_ = nullptr;
    std::unordered_map<ENetPeer*, Connection> connections_;
    int unauthenticated_ = 0;  // of the connections
    IdleConnections idle_;
    Outgoing collected_;
    std::vector<ENetPeer*> closing_;
    std::vector<ENetPeer*> overBound_;
    bool queued_ = false;  // sent something the host has not flushed yet
    enet_uint32 lastStaleCheck_ = 0;
    enet_uint32 lastResendCheck_ = 0;
};

}  // namespace server

#include "server/rooms/EnetShard.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Log.hpp"
#include "platform/realtime/EnetResends.hpp"
#include "server/rooms/RoomServerCore.hpp"

namespace server {

using platform::cat;
using platform::Log;
namespace wire = platform;

namespace {

constexpr std::size_t kMaxPacketBytes = std::size_t{64} * 1024;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
constexpr int kMinBackgroundSeconds = 5;
constexpr int kMaxBackgroundSeconds = 600;
// ENet walks every slot of a host's table two or three times a turn, taken or not: the table
// starts at this and grows by half once three quarters of it have been taken.
constexpr std::size_t kFirstSlots = 1024;
// Resend waits are kept short this often (a lost packet waits about a second anyway).
constexpr enet_uint32 kResendCheckMs = 100;

std::string hostText(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "an unknown address";
    return ip;
}

enet_uint32 milliseconds(double seconds) { return static_cast<enet_uint32>(std::max(seconds, 0.0) * 1000); }

}  // namespace

// ---- the host ----

// Every shard's host listens on the same port; the kernel spreads the clients over them.
// The first binds without SO_REUSEPORT and takes it only afterwards: a port another process
// holds is refused instead of shared (a port asked as 0 could otherwise be one another
// server of the same user already serves, which would then get half of our clients).
EnetShard::EnetShard(RoomServerCore& core, const ENetAddress& address, bool first) : core_(core) {
    const auto& options = core.options;
    slots_ =
        std::min(static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID), options.peersPerShard + EnetRoomServer::kSpareSlots);
    waiting_.assign(static_cast<std::size_t>(slots_), 0);
    host_ = enet_host_create(nullptr, static_cast<std::size_t>(slots_), 1, 0, 0);
    if (!host_) throw std::runtime_error("ENet cannot create a host");
    const int one = 1;
    const auto shareThePort = [&] {
        return setsockopt(host_->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) == 0;
    };
    if ((!first && !shareThePort()) || enet_socket_bind(host_->socket, &address) != 0 || (first && !shareThePort())) {
        enet_host_destroy(host_);
        throw std::runtime_error(cat("cannot bind the room service to UDP port ", address.port));
    }
    host_->maximumPacketSize = kMaxPacketBytes;
    // Thousands of phones share a socket: a burst (a wave of connections, a slow turn) fits in
    // the kernel's queue instead of being dropped and resent. The kernel caps what it grants.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    // ENet refuses an address's connections past this without a word; the shard refuses them
    // at its own share, sooner, and says so.
    host_->duplicatePeers =
        static_cast<std::size_t>(std::min(slots_, options.connectionsPerAddress + EnetRoomServer::kSpareSlots));
    host_->peerCount = std::min(static_cast<std::size_t>(slots_), kFirstSlots);
}

EnetShard::~EnetShard() {
    host_->peerCount = static_cast<std::size_t>(slots_);
    enet_host_destroy(host_);
}

std::uint16_t EnetShard::port() const {
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    return bound.port;
}

// ENet gives a newcomer the first free slot, so the slot three quarters in is taken once the
// table has been that full; a newcomer that finds no slot free is not heard of at all (its
// phone tries again a second later), so the table grows before it is full, handshakes and all.
void EnetShard::growPeerTable() {
    const std::size_t limit = static_cast<std::size_t>(slots_);
    if (host_->peerCount >= limit || host_->peers[host_->peerCount * 3 / 4].state == ENET_PEER_STATE_DISCONNECTED)
        return;
    host_->peerCount = std::min(limit, host_->peerCount * 3 / 2);
}

// ---- the thread's turn ----

void EnetShard::service() {
    ENetEvent event;
    growPeerTable();
    queued_ = false;  // ENet's service sends what was queued before it reads
    int got = enet_host_service(host_, &event, 0);
    // A connection or a disconnection comes back before ENet has sent the acknowledgements of
    // what it received with it: they go with the flush.
    if (got > 0 && event.type != ENET_EVENT_TYPE_RECEIVE) queued_ = true;
    while (got > 0) {
        handle(event);
        got = enet_host_check_events(host_, &event);
    }
    if (got < 0) Log::error("rooms: the network failed on a shard; going on");
}

void EnetShard::flushIfQueued() {
    if (!queued_) return;
    queued_ = false;
    enet_host_flush(host_);
}

void EnetShard::keepUp() {
    const enet_uint32 now = enet_time_get();
    closeUnauthenticated(now);
    keepResendsShort(now);
}

void EnetShard::handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: onConnect(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
            onReceive(event.peer,
                      std::string_view(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: forget(event.peer); break;
        case ENET_EVENT_TYPE_NONE: break;
    }
}

// ---- connections ----

void EnetShard::onConnect(ENetPeer* peer) {
    enet_peer_timeout(peer, platform::enet_resends::kTimeoutLimit, ENET_PEER_TIMEOUT_MINIMUM,
                      ENET_PEER_TIMEOUT_MAXIMUM);
    enet_peer_ping_interval(peer, platform::enet_resends::kPingIntervalMs);
    std::string from = hostText(peer->address);
    const auto& options = core_.options;
    if (!core_.takeAddressPlace(peer->address.host))
        return refuseConnection(peer, from, "rooms: connections refused past an address's share",
                                cat("rooms: a connection from ", from, " is refused: that address holds ",
                                    options.connectionsPerAddress, " connections already"));
    if (static_cast<int>(connections_.size()) >= options.peersPerShard && !makeRoomForNewcomer(from)) {
        core_.giveAddressPlace(peer->address.host);
        return refuseConnection(peer, from, "rooms: connections refused while full",
                                cat("rooms: a connection from ", from, " is refused: the service is full and none has ",
                                    "been quiet for ", options.idleGraceSeconds, " s"));
    }
    admit(peer, std::move(from));
}

bool EnetShard::makeRoomForNewcomer(const std::string& from) {
    const enet_uint32 now = enet_time_get();
    const auto* quietest = idle_.quietestPast(milliseconds(core_.options.idleGraceSeconds), now);
    if (!quietest) return false;
    ENetPeer* peer = quietest->peer;
    const Connection& connection = connections_.at(peer);
    warn(connection.from, "rooms: quiet connections closed for newcomers",
         cat("rooms: the service is full: the connection from ", connection.from, " quiet longest (",
             (now - quietest->since) / 1000, " s) is closed for a newcomer from ", from));
    closeNow(peer);
    return true;
}

void EnetShard::admit(ENetPeer* peer, std::string from) {
    const enet_uint32 now = enet_time_get();
    Connection& connection = connections_[peer];
    peer->data = &connection;  // found without a lookup for each packet
    connection.from = std::move(from);
    connection.address = peer->address.host;
    connection.connectedAt = now;
    connection.idle = idle_.enter(peer, now);
    ++unauthenticated_;
}

void EnetShard::refuseConnection(ENetPeer* peer, const std::string& from, std::string_view kind,
                                 const std::string& line) {
    warn(from, kind, line);
    enet_peer_disconnect_now(peer, 0);
}

void EnetShard::closeNow(ENetPeer* peer) {
    forget(peer);
    enet_peer_disconnect_now(peer, 0);
}

void EnetShard::forget(ENetPeer* peer) {
    if (!connectionOf(peer)) return;
    peer->data = nullptr;
    const auto it = connections_.find(peer);
    const Connection connection = std::move(it->second);
    connections_.erase(it);
    idle_.leave(connection.idle);
    core_.giveAddressPlace(connection.address);
    if (connection.kind == Kind::Unauthenticated)
        --unauthenticated_;
    else
        core_.connections.fetch_sub(1, std::memory_order_relaxed);
    std::lock_guard lock(core_.mutex);
    // A close the services asked for meanwhile must not reach whoever takes the slot next.
    std::erase(toClose, peer);
    if (connection.kind == Kind::Rooms) {
        // Gone already when the service dropped it; its route went with it.
        if (core_.roomRoutes.erase(connection.servicePeer)) core_.rooms.disconnect(connection.servicePeer);
    } else if (connection.kind == Kind::Chat) {
        if (core_.chatRoutes.erase(connection.servicePeer)) core_.chat.disconnect(connection.servicePeer);
    }
}

void EnetShard::closeUnauthenticated(enet_uint32 now) {
    if (unauthenticated_ == 0 || now - lastStaleCheck_ < 1000) return;
    lastStaleCheck_ = now;
    const enet_uint32 limit = milliseconds(core_.options.authenticationSeconds);
    for (auto& [peer, connection] : connections_) {
        if (connection.kind != Kind::Unauthenticated || now - connection.connectedAt < limit) continue;
        warn(connection.from, "rooms: connections closed unauthenticated",
             cat("rooms: a connection from ", connection.from, " did not authenticate within ",
                 core_.options.authenticationSeconds, " s; closed"));
        connection.connectedAt = now;  // one notice; the disconnect follows
        enet_peer_disconnect(peer, 0);
    }
}

void EnetShard::keepResendsShort(enet_uint32 now) {
    if (now - lastResendCheck_ < kResendCheckMs) return;
    lastResendCheck_ = now;
    // A resend wait grows only when a packet is lost, which ENet counts for ten seconds: peers
    // that lost none have nothing to shorten (on a busy host, nearly all of them). The host's
    // own table, in order, is quicker to walk than the connections' map.
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer)
        if (peer->state == ENET_PEER_STATE_CONNECTED && peer->packetsLost > 0) platform::enet_resends::keepShort(*peer);
}

void EnetShard::leave() {
    for (auto& [peer, connection] : connections_) {
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, 0);
    }
    std::lock_guard lock(core_.mutex);
    for (auto& [peer, connection] : connections_) {
        if (connection.kind == Kind::Rooms && core_.roomRoutes.erase(connection.servicePeer))
            core_.rooms.disconnect(connection.servicePeer);
        if (connection.kind == Kind::Chat && core_.chatRoutes.erase(connection.servicePeer))
            core_.chat.disconnect(connection.servicePeer);
    }
    connections_.clear();
    unauthenticated_ = 0;
}

void EnetShard::warn(const std::string& from, std::string_view kind, const std::string& line) {
    core_.networkLog.write(platform::LogLevel::Warn, from, kind, line);
}

// ---- requests ----

void EnetShard::onReceive(ENetPeer* peer, std::string_view bytes) {
    Connection* known = connectionOf(peer);
    if (!known) return;
    Connection& connection = *known;
    auto message = wire::RoomWire::decodeClient(bytes);
    if (!message) return onMalformed(peer, connection, bytes.size());
    idle_.heard(connection.idle, host_->serviceTime);
    if (connection.kind == Kind::Unauthenticated) {
        const auto* request = std::get_if<wire::Authenticate>(&*message);
        if (!request) {
            warn(connection.from, "rooms: requests before authentication",
                 cat("rooms: ", wire::RoomWire::nameOf(*message), " before authentication from ", connection.from,
                     "; connection closed"));
            enet_peer_disconnect(peer, 0);
            return;
        }
        authenticate(peer, connection, *request);
        return;
    }
    if (const auto* timeout = std::get_if<wire::SetBackgroundTimeout>(&*message)) {
        setBackgroundTimeout(peer, timeout->seconds);
        return;
    }
    Outgoing out;
    {
        std::lock_guard lock(core_.mutex);
        if (connection.kind == Kind::Rooms)
            roomRequest(peer, connection, *message, out);
        else
            chatRequest(peer, connection, *message, out);
    }
    send(out);
}

// One malformed message may be a bug of an old client; a stream of them is not.
void EnetShard::onMalformed(ENetPeer* peer, Connection& connection, std::size_t size) {
    const bool authenticated = connection.kind != Kind::Unauthenticated;
    const std::string who =
        authenticated ? connection.playerId : "an unauthenticated connection from " + connection.from;
    warn(connection.from, "rooms: malformed messages",
         cat("rooms: a malformed message of ", size, " bytes from ", who, "; dropped"));
    ++connection.malformed;
    if (authenticated && connection.malformed < core_.options.malformedBeforeClose) return;
    warn(connection.from, "rooms: connections closed for malformed messages",
         cat("rooms: the connection of ", who, " is closed after ", connection.malformed, " malformed message(s)"));
    closeNow(peer);
}

void EnetShard::authenticate(ENetPeer* peer, Connection& connection, const wire::Authenticate& request) {
    const auto refuse = [&](const char* reason) {
        warn(connection.from, "rooms: authentications refused",
             cat("rooms: authentication from ", connection.from, " refused: ", reason));
        sendNow(peer, wire::ServerMessage{wire::Authenticated{false, reason, {}}});
        enet_peer_disconnect_later(peer, 0);
    };
    // The token is never logged; neither is a player id that did not prove itself.
    if (!core_.authenticator(request.playerId, request.token)) return refuse("invalid token");
    std::optional<PeerId> servicePeer;
    {
        std::lock_guard lock(core_.mutex);
        if (request.service == wire::RealtimeServiceKind::Rooms) {
            servicePeer = core_.rooms.connect(request.playerId);
            if (servicePeer) core_.roomRoutes[*servicePeer] = {this, peer};
        } else {
            servicePeer = core_.chat.connect(request.playerId);
            if (servicePeer) core_.chatRoutes[*servicePeer] = {this, peer};
        }
    }
    if (!servicePeer) return refuse("invalid player id");
    connection.kind = request.service == wire::RealtimeServiceKind::Rooms ? Kind::Rooms : Kind::Chat;
    connection.servicePeer = *servicePeer;
    connection.playerId = request.playerId;
    --unauthenticated_;
    core_.connections.fetch_add(1, std::memory_order_relaxed);
    sendNow(peer, wire::ServerMessage{wire::Authenticated{true, {}, request.playerId}});
}

void EnetShard::roomRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message, Outgoing& out) {
    RoomService& rooms = core_.rooms;
    const PeerId id = connection.servicePeer;
    std::optional<wire::ServerMessage> answer;
    RoomOutcome outcome{true, {}};
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, wire::JoinLobby>) {
                answer = wire::LobbyJoined{};
            } else if constexpr (std::is_same_v<M, wire::RequestRoomList>) {
                answer = wire::RoomList{rooms.roomList()};
            } else if constexpr (std::is_same_v<M, wire::CreateRoom>) {
                rooms.createRoom(id, m.name, m.options);
            } else if constexpr (std::is_same_v<M, wire::JoinRoom>) {
                rooms.joinRoom(id, m.name);
            } else if constexpr (std::is_same_v<M, wire::JoinRandomRoom>) {
                rooms.joinRandomRoom(id, m.expected, m.expectedMaxPlayers);
            } else if constexpr (std::is_same_v<M, wire::LeaveRoom>) {
                outcome = rooms.leaveRoom(id);
            } else if constexpr (std::is_same_v<M, wire::SetRoomOpen>) {
                outcome = rooms.setRoomOpen(id, m.open);
            } else if constexpr (std::is_same_v<M, wire::SetRoomVisible>) {
                outcome = rooms.setRoomVisible(id, m.visible);
            } else if constexpr (std::is_same_v<M, wire::SetRoomProperty>) {
                outcome = rooms.setRoomProperty(id, m.key, m.value);
            } else if constexpr (std::is_same_v<M, wire::SetActorProperty>) {
                outcome = rooms.setActorProperty(id, m.key, m.value);
            } else if constexpr (std::is_same_v<M, wire::RaiseEvent>) {
                outcome = rooms.raiseEvent(id, m.code, m.content);
            } else if constexpr (std::is_same_v<M, wire::RaiseEventToAll>) {
                outcome = rooms.raiseEvent(id, m.code, m.content, platform::Audience::Everyone);
            } else if constexpr (std::is_same_v<M, wire::CallRemote>) {
                outcome = rooms.callRemote(id, m.name, m.argument, m.buffered);
            } else {
                outcome = {false, "not a request of the room service"};
            }
        },
        message);
    // What the request queued for this peer goes first, so answers keep their order.
    Encodings encodings;
    collectRooms(id, encodings, out);
    if (!outcome) answer = wire::Refused{wire::RoomWire::nameOf(message), outcome.reason};
    if (answer) out.emplace_back(peer, std::make_shared<const std::string>(wire::RoomWire::encode(*answer)));
}

void EnetShard::chatRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message, Outgoing& out) {
    ChatService& chat = core_.chat;
    const PeerId id = connection.servicePeer;
    RoomOutcome outcome{true, {}};
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, wire::Subscribe>) {
                outcome = chat.subscribe(id, m.channel);
            } else if constexpr (std::is_same_v<M, wire::Unsubscribe>) {
                outcome = chat.unsubscribe(id, m.channel);
            } else if constexpr (std::is_same_v<M, wire::Publish>) {
                outcome = chat.publish(id, m.channel, m.text);
            } else if constexpr (std::is_same_v<M, wire::SendPrivate>) {
                outcome = chat.sendPrivate(id, m.to, m.text);
            } else if constexpr (std::is_same_v<M, wire::SetStatus>) {
                outcome = chat.setStatus(id, m.status);
            } else if constexpr (std::is_same_v<M, wire::Follow>) {
                outcome = chat.follow(id, m.players);
            } else if constexpr (std::is_same_v<M, wire::Unfollow>) {
                outcome = chat.unfollow(id, m.players);
            } else {
                outcome = {false, "not a request of the chat"};
            }
        },
        message);
    collectChat(id, out);
    if (!outcome)
        out.emplace_back(peer, std::make_shared<const std::string>(wire::RoomWire::encode(wire::ServerMessage{
                                   wire::Refused{wire::RoomWire::nameOf(message), outcome.reason}})));
}

void EnetShard::setBackgroundTimeout(ENetPeer* peer, int seconds) {
    const int kept = std::clamp(seconds, kMinBackgroundSeconds, kMaxBackgroundSeconds);
    const auto ms = static_cast<enet_uint32>(kept) * 1000;
    enet_peer_timeout(peer, platform::enet_resends::kTimeoutLimit, ms, ms);
}

// ---- deliveries ----

const EnetShard::Bytes& EnetShard::Encodings::of(const RoomService::SharedDelivery& delivery) {
    auto [it, fresh] = encoded_.try_emplace(delivery.get());
    if (fresh)
        it->second = {delivery, std::make_shared<const std::string>(
                                    wire::RoomWire::encode(wire::RoomWire::toMessage(*delivery)))};
    return it->second.second;
}

void EnetShard::collect(Encodings& encodings) {
    std::vector<PeerId> rooms, chat;
    rooms.swap(dirtyRooms);
    chat.swap(dirtyChat);
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    std::sort(chat.begin(), chat.end());
    chat.erase(std::unique(chat.begin(), chat.end()), chat.end());
    for (const PeerId id : rooms) collectRooms(id, encodings, collected_);
    for (const PeerId id : chat) collectChat(id, collected_);
    closing_.insert(closing_.end(), toClose.begin(), toClose.end());
    toClose.clear();
}

void EnetShard::collectRooms(PeerId id, Encodings& encodings, Outgoing& out) {
    const auto route = core_.roomRoutes.find(id);
    if (route == core_.roomRoutes.end() || route->second.shard != this) return;
    for (const auto& delivery : core_.rooms.pollShared(id))
        out.emplace_back(route->second.peer, encodings.of(delivery));
}

void EnetShard::collectChat(PeerId id, Outgoing& out) {
    const auto route = core_.chatRoutes.find(id);
    if (route == core_.chatRoutes.end() || route->second.shard != this) return;
    for (const auto& delivery : core_.chat.poll(id))
        out.emplace_back(route->second.peer, std::make_shared<const std::string>(
                                                 wire::RoomWire::encode(wire::RoomWire::toMessage(delivery))));
}

void EnetShard::sendCollected() {
    send(collected_);
    collected_.clear();
    for (ENetPeer* peer : closing_) enet_peer_disconnect_later(peer, 0);
    closing_.clear();
}

void EnetShard::send(const Outgoing& out) {
    for (const auto& [peer, bytes] : out) queuePacket(peer, *bytes);
    dropOverBound();
}

void EnetShard::sendNow(ENetPeer* peer, const wire::ServerMessage& message) {
    queuePacket(peer, wire::RoomWire::encode(message));
}

void EnetShard::queuePacket(ENetPeer* peer, const std::string& bytes) {
    if (peer->state != ENET_PEER_STATE_CONNECTED) return;  // closed meanwhile
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) {
        Log::error("rooms: no memory for a packet; it is dropped");
        return;
    }
    // Counted until ENet frees the packet: acknowledged, or its peer gone.
    std::size_t& waiting = waiting_[static_cast<std::size_t>(peer - host_->peers)];
    packet->userData = &waiting;
    packet->freeCallback = &EnetShard::uncountFreedPacket;
    waiting += bytes.size();
    if (enet_peer_send(peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
        Log::warn("rooms: a message could not be queued for a connection; it is closing");
        return;
    }
    queued_ = true;
    if (waiting > core_.options.maxWaitingBytes && (overBound_.empty() || overBound_.back() != peer))
        overBound_.push_back(peer);
}

void EnetShard::uncountFreedPacket(ENetPacket* packet) {
    *static_cast<std::size_t*>(packet->userData) -= packet->dataLength;
}

// A peer that does not acknowledge what it is sent has stopped reading, whatever ENet's
// timeout it asked for: what waits for it is bounded, and it goes the way the service drops
// one that leaves its deliveries unread.
void EnetShard::dropOverBound() {
    for (ENetPeer* peer : overBound_) {
        const Connection* connection = connectionOf(peer);
        if (!connection) continue;  // closed already
        const std::size_t waiting = waiting_[static_cast<std::size_t>(peer - host_->peers)];
        Log::error(cat("rooms: ", connection->playerId.empty() ? connection->from : connection->playerId, " left ",
                       waiting, " bytes unread (at most ", core_.options.maxWaitingBytes, "); disconnected"));
        closeNow(peer);
    }
    overBound_.clear();
}

}  // namespace server

#include "server/rooms/EnetRoomServer.hpp"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Log.hpp"
#include "platform/realtime/EnetResends.hpp"
#include "platform/realtime/RoomWire.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/RoomService.hpp"

namespace server {

using platform::cat;
using platform::Log;
namespace wire = platform;

namespace {

constexpr std::size_t kMaxPacketBytes = std::size_t{64} * 1024;
constexpr int kMinBackgroundSeconds = 5;
constexpr int kMaxBackgroundSeconds = 600;

void initialiseEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw std::runtime_error("ENet cannot start");
    });
}

ENetAddress addressOf(const std::string& host, std::uint16_t port) {
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, host.c_str()) != 0)
        throw std::invalid_argument("not an IP address: " + host);
    address.port = port;
    return address;
}

// Every shard's host listens on the same port; the kernel spreads the clients over them.
// The first binds without SO_REUSEPORT and takes it only afterwards: a port another process
// holds is refused instead of shared (a port asked as 0 could otherwise be one another
// server of the same user already serves, which would then get half of our clients).
ENetHost* bindShard(const ENetAddress& address, int peers, bool first) {
    ENetHost* host = enet_host_create(nullptr, static_cast<std::size_t>(peers), 1, 0, 0);
    if (!host) throw std::runtime_error("ENet cannot create a host");
    const int one = 1;
    const auto shareThePort = [&] { return setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) == 0; };
    if ((!first && !shareThePort()) || enet_socket_bind(host->socket, &address) != 0 || (first && !shareThePort())) {
        enet_host_destroy(host);
        throw std::runtime_error(cat("cannot bind the room service to UDP port ", address.port));
    }
    host->maximumPacketSize = kMaxPacketBytes;
    return host;
}

std::uint16_t boundPort(ENetHost* host) {
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    return bound.port;
}

}  // namespace

struct EnetRoomServer::Core {
    struct Route {
        Shard* shard = nullptr;
        ENetPeer* peer = nullptr;
    };

    Options options;
    Authenticator authenticator;
    mutable std::mutex mutex;  // the services, the routes and the shards' lists below
    RoomService rooms;
    ChatService chat;
    std::unordered_map<PeerId, Route> roomRoutes;
    std::unordered_map<PeerId, Route> chatRoutes;
    std::vector<std::unique_ptr<Shard>> shards;
    std::atomic<bool> running{true};
    std::atomic<std::size_t> connections{0};
    std::uint16_t port = 0;
    // The rooms' clock: real seconds since the service began.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    double clock() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
};

class EnetRoomServer::Shard {
public:
    Shard(Core& core, ENetHost* host) : core_(core), host_(host) {}
    ~Shard() {
        if (thread.joinable()) thread.join();
        enet_host_destroy(host_);
    }
    void start() {
        thread = std::thread([this] { run(); });
    }

    // Filled under the core's lock by the services' notifiers.
    std::vector<PeerId> dirtyRooms;
    std::vector<PeerId> dirtyChat;
    std::vector<ENetPeer*> toClose;
    std::thread thread;

private:
    enum class Kind { Unauthenticated, Rooms, Chat };
    struct Connection {
        Kind kind = Kind::Unauthenticated;
        PeerId servicePeer = 0;
        std::string playerId;
        enet_uint32 connectedAt = 0;
    };
    using Outgoing = std::vector<std::pair<ENetPeer*, std::string>>;

    void run();
    void handle(const ENetEvent& event);
    void onReceive(ENetPeer* peer, std::string_view bytes);
    void onDisconnect(ENetPeer* peer);
    void authenticate(ENetPeer* peer, Connection& connection, const wire::Authenticate& request);
    void roomRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message, Outgoing& out);
    void chatRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message, Outgoing& out);
    void setBackgroundTimeout(ENetPeer* peer, int seconds);
    // Under the lock: what the services queued for this shard's peers, as packets.
    void collect(Outgoing& out);
    void collectRooms(PeerId id, Outgoing& out);
    void collectChat(PeerId id, Outgoing& out);
    void send(const Outgoing& out);
    void closeUnauthenticated();

    Core& core_;
    ENetHost* host_;
    std::unordered_map<ENetPeer*, Connection> connections_;
    enet_uint32 lastStaleCheck_ = 0;
    enet_uint32 lastResendCheck_ = 0;
    // Resend waits are kept short this often (a lost packet waits about a second anyway).
    static constexpr enet_uint32 kResendCheckMs = 100;
    void keepResendsShort();
};

// ---- the shard's loop ----

void EnetRoomServer::Shard::run() {
    while (core_.running.load(std::memory_order_relaxed)) {
        ENetEvent event;
        // A short wait: deliveries for this shard's peers may come from another shard's thread.
        int got = enet_host_service(host_, &event, 1);
        while (got > 0) {
            handle(event);
            got = enet_host_service(host_, &event, 0);
        }
        if (got < 0) Log::error("rooms: the network failed on a shard; going on");
        keepResendsShort();
        Outgoing out;
        std::vector<ENetPeer*> closing;
        {
            std::lock_guard lock(core_.mutex);
            // What the rooms do by themselves (computer seats, turns whose clock ran out).
            core_.rooms.advanceClock(core_.clock());
            collect(out);
            closing.swap(toClose);
        }
        send(out);
        for (ENetPeer* peer : closing) enet_peer_disconnect_later(peer, 0);
        closeUnauthenticated();
        enet_host_flush(host_);
    }
    // Leaving: every peer is told, and the services forget them.
    for (auto& [peer, connection] : connections_) enet_peer_disconnect_now(peer, 0);
    std::lock_guard lock(core_.mutex);
    for (auto& [peer, connection] : connections_) {
        if (connection.kind == Kind::Rooms && core_.roomRoutes.erase(connection.servicePeer))
            core_.rooms.disconnect(connection.servicePeer);
        if (connection.kind == Kind::Chat && core_.chatRoutes.erase(connection.servicePeer))
            core_.chat.disconnect(connection.servicePeer);
    }
}

void EnetRoomServer::Shard::handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connections_[event.peer] = Connection{Kind::Unauthenticated, 0, {}, enet_time_get()};
            enet_peer_timeout(event.peer, platform::enet_resends::kTimeoutLimit, ENET_PEER_TIMEOUT_MINIMUM,
                              ENET_PEER_TIMEOUT_MAXIMUM);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            onReceive(event.peer,
                      std::string_view(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(event.peer); break;
        case ENET_EVENT_TYPE_NONE: break;
    }
}

void EnetRoomServer::Shard::closeUnauthenticated() {
    const enet_uint32 now = enet_time_get();
    if (now - lastStaleCheck_ < 1000) return;
    lastStaleCheck_ = now;
    const auto limit = static_cast<enet_uint32>(core_.options.authenticationSeconds * 1000);
    for (auto& [peer, connection] : connections_) {
        if (connection.kind != Kind::Unauthenticated || now - connection.connectedAt < limit) continue;
        Log::warn(
            cat("rooms: a connection did not authenticate within ", core_.options.authenticationSeconds, " s; closed"));
        connection.connectedAt = now;  // one notice; the disconnect follows
        enet_peer_disconnect(peer, 0);
    }
}

void EnetRoomServer::Shard::onDisconnect(ENetPeer* peer) {
    const auto it = connections_.find(peer);
    if (it == connections_.end()) return;
    const Connection connection = it->second;
    connections_.erase(it);
    if (connection.kind == Kind::Unauthenticated) return;
    core_.connections.fetch_sub(1, std::memory_order_relaxed);
    std::lock_guard lock(core_.mutex);
    if (connection.kind == Kind::Rooms) {
        // Gone already when the service dropped it; its route went with it.
        if (core_.roomRoutes.erase(connection.servicePeer)) core_.rooms.disconnect(connection.servicePeer);
    } else {
        if (core_.chatRoutes.erase(connection.servicePeer)) core_.chat.disconnect(connection.servicePeer);
    }
}

// ---- requests ----

void EnetRoomServer::Shard::onReceive(ENetPeer* peer, std::string_view bytes) {
    const auto it = connections_.find(peer);
    if (it == connections_.end()) return;
    Connection& connection = it->second;
    auto message = wire::RoomWire::decodeClient(bytes);
    if (!message) {
        Log::warn(cat("rooms: a malformed message of ", bytes.size(), " bytes from ",
                      connection.playerId.empty() ? std::string("an unauthenticated connection") : connection.playerId,
                      "; dropped"));
        if (connection.kind == Kind::Unauthenticated) enet_peer_disconnect(peer, 0);
        return;
    }
    if (connection.kind == Kind::Unauthenticated) {
        const auto* request = std::get_if<wire::Authenticate>(&*message);
        if (!request) {
            Log::warn(cat("rooms: ", wire::RoomWire::nameOf(*message), " before authentication; connection closed"));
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

void EnetRoomServer::Shard::authenticate(ENetPeer* peer, Connection& connection, const wire::Authenticate& request) {
    const auto refuse = [&](const char* reason) {
        Log::warn(cat("rooms: authentication refused: ", reason));
        send({{peer, wire::RoomWire::encode(wire::ServerMessage{wire::Authenticated{false, reason, {}}})}});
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
    core_.connections.fetch_add(1, std::memory_order_relaxed);
    send({{peer, wire::RoomWire::encode(wire::ServerMessage{wire::Authenticated{true, {}, request.playerId}})}});
}

void EnetRoomServer::Shard::roomRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message,
                                        Outgoing& out) {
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
    collectRooms(id, out);
    if (!outcome) answer = wire::Refused{wire::RoomWire::nameOf(message), outcome.reason};
    if (answer) out.emplace_back(peer, wire::RoomWire::encode(*answer));
}

void EnetRoomServer::Shard::chatRequest(ENetPeer* peer, Connection& connection, const wire::ClientMessage& message,
                                        Outgoing& out) {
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
        out.emplace_back(peer, wire::RoomWire::encode(wire::ServerMessage{
                                   wire::Refused{wire::RoomWire::nameOf(message), outcome.reason}}));
}

void EnetRoomServer::Shard::setBackgroundTimeout(ENetPeer* peer, int seconds) {
    const int kept = std::clamp(seconds, kMinBackgroundSeconds, kMaxBackgroundSeconds);
    const auto ms = static_cast<enet_uint32>(kept) * 1000;
    enet_peer_timeout(peer, platform::enet_resends::kTimeoutLimit, ms, ms);
}

void EnetRoomServer::Shard::keepResendsShort() {
    const enet_uint32 now = enet_time_get();
    if (now - lastResendCheck_ < kResendCheckMs) return;
    lastResendCheck_ = now;
    for (auto& [peer, connection] : connections_) platform::enet_resends::keepShort(*peer);
}

// ---- deliveries ----

void EnetRoomServer::Shard::collect(Outgoing& out) {
    std::vector<PeerId> rooms, chat;
    rooms.swap(dirtyRooms);
    chat.swap(dirtyChat);
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    std::sort(chat.begin(), chat.end());
    chat.erase(std::unique(chat.begin(), chat.end()), chat.end());
    for (const PeerId id : rooms) collectRooms(id, out);
    for (const PeerId id : chat) collectChat(id, out);
}

void EnetRoomServer::Shard::collectRooms(PeerId id, Outgoing& out) {
    const auto route = core_.roomRoutes.find(id);
    if (route == core_.roomRoutes.end() || route->second.shard != this) return;
    for (const auto& delivery : core_.rooms.poll(id))
        out.emplace_back(route->second.peer, wire::RoomWire::encode(wire::RoomWire::toMessage(delivery)));
}

void EnetRoomServer::Shard::collectChat(PeerId id, Outgoing& out) {
    const auto route = core_.chatRoutes.find(id);
    if (route == core_.chatRoutes.end() || route->second.shard != this) return;
    for (const auto& delivery : core_.chat.poll(id))
        out.emplace_back(route->second.peer, wire::RoomWire::encode(wire::RoomWire::toMessage(delivery)));
}

void EnetRoomServer::Shard::send(const Outgoing& out) {
    for (const auto& [peer, bytes] : out) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (!packet || enet_peer_send(peer, 0, packet) != 0) {
            if (packet) enet_packet_destroy(packet);
            Log::warn("rooms: a message could not be queued for a connection; it is closing");
        }
    }
}

// ---- the server ----

EnetRoomServer::EnetRoomServer(Options options, Authenticator authenticator) : core_(std::make_unique<Core>()) {
    initialiseEnet();
    if (options.shards < 1) options.shards = 1;
    options.peersPerShard = std::clamp(options.peersPerShard, 1, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID));
    core_->options = options;
    core_->authenticator = std::move(authenticator);

    Core& core = *core_;
    const auto route = [](std::unordered_map<PeerId, Core::Route>& routes, PeerId id) -> Core::Route* {
        const auto it = routes.find(id);
        return it == routes.end() ? nullptr : &it->second;
    };
    core.rooms.setDeliveryNotifier([&core, route](PeerId id) {
        if (auto* r = route(core.roomRoutes, id)) r->shard->dirtyRooms.push_back(id);
    });
    core.chat.setDeliveryNotifier([&core, route](PeerId id) {
        if (auto* r = route(core.chatRoutes, id)) r->shard->dirtyChat.push_back(id);
    });
    // A peer the service dropped (it stopped reading) is closed by its shard.
    core.rooms.setDropNotifier([&core, route](PeerId id) {
        if (auto* r = route(core.roomRoutes, id)) r->shard->toClose.push_back(r->peer);
        core.roomRoutes.erase(id);
    });
    core.chat.setDropNotifier([&core, route](PeerId id) {
        if (auto* r = route(core.chatRoutes, id)) r->shard->toClose.push_back(r->peer);
        core.chatRoutes.erase(id);
    });

    ENetAddress address = addressOf(options.address, options.port);
    for (int i = 0; i < options.shards; ++i) {
        ENetHost* host = bindShard(address, options.peersPerShard, i == 0);
        if (i == 0) address.port = core.port = boundPort(host);
        core.shards.push_back(std::make_unique<Shard>(core, host));
    }
    for (auto& shard : core.shards) shard->start();
    Log::info(cat("rooms: serving ENet on ", options.address, ":", core.port, " with ", options.shards, " shard(s) of ",
                  options.peersPerShard, " peers"));
}

EnetRoomServer::~EnetRoomServer() {
    {
        // Stopping takes every player out of his room, which is no leaving: a match cut
        // short by the service's end has no result, and nobody is paid for it.
        std::lock_guard lock(core_->mutex);
        core_->rooms.setResultNotifier(nullptr);
        core_->rooms.setMatchStartNotifier(nullptr);
    }
    core_->running = false;
    // Every thread ends before any shard goes: a leaving shard's notices reach the others' lists.
    for (auto& shard : core_->shards) shard->thread.join();
    core_->shards.clear();
}

std::uint16_t EnetRoomServer::port() const { return core_->port; }

std::size_t EnetRoomServer::connections() const { return core_->connections.load(); }

void EnetRoomServer::setResultNotifier(std::function<void(const MatchResult&)> notifier) {
    std::lock_guard lock(core_->mutex);
    core_->rooms.setResultNotifier(std::move(notifier));
}

void EnetRoomServer::setMatchStartNotifier(std::function<void(const MatchStart&)> notifier) {
    std::lock_guard lock(core_->mutex);
    core_->rooms.setMatchStartNotifier(std::move(notifier));
}

void EnetRoomServer::inspect(const std::function<void(RoomService&, ChatService&)>& look) const {
    std::lock_guard lock(core_->mutex);
    look(core_->rooms, core_->chat);
}

}  // namespace server

/*
 * Builds and tears down the ENet room server around one shared core that holds the options, the
 * authenticator, both services and the routes from service peers to shards. The constructor hooks
 * the services' notifiers to those routes, binds the shards to one port, deals them out to threads
 * and only then starts the threads. From there a delivery or a drop travels as an entry in the
 * owning shard's list plus a wake of its thread. Calls from outside reach the services only under
 * the core's lock.
 */
#include "server/rooms/EnetRoomServer.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/Log.hpp"
#include "server/rooms/EnetShard.hpp"
#include "server/rooms/RoomServerCore.hpp"
#include "server/rooms/ShardThread.hpp"

namespace server {

using platform::cat;
using platform::Log;

namespace {

void initialiseEnet() {
    static std::once_flag once;
    // A throw leaves the flag unset, so the next server constructed tries again.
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

EnetRoomServer::Options kept(EnetRoomServer::Options options) {
    // Shards are settled first because they are the upper bound for threads: 0 shards and 8
    // threads become 1 and 1.
    options.shards = std::max(options.shards, 1);
    options.threads = std::clamp(options.threads, 1, options.shards);
    options.peersPerShard = std::clamp(options.peersPerShard, 1, EnetRoomServer::kMaxPeersPerShard);
    options.connectionsPerAddress = std::max(options.connectionsPerAddress, 1);
    options.malformedBeforeClose = std::max(options.malformedBeforeClose, 1);
    return options;
}

using Routes = std::unordered_map<PeerId, RoomServerCore::Route>;

RoomServerCore::Route* routeOf(Routes& routes, PeerId id) {
    const auto it = routes.find(id);
    return it == routes.end() ? nullptr : &it->second;
}

// Called under the core's lock, on whichever thread made the delivery.
void markForDelivery(Routes& routes, PeerId id, bool rooms) {
    auto* route = routeOf(routes, id);
    // With no route there is no shard to tell, so the id is not listed.
    if (!route) return;
    (rooms ? route->shard->dirtyRooms : route->shard->dirtyChat).push_back(id);
    route->shard->thread()->wake();
}

// A peer the service dropped (it stopped reading, or its player connected again) is closed by its shard.
void closeDropped(Routes& routes, PeerId id) {
    if (auto* route = routeOf(routes, id)) {
        route->shard->toClose.push_back(route->peer);
        route->shard->thread()->wake();
    }
    // With the route gone, the shard's later forget of this connection erases nothing and does not
    // disconnect the peer from the service a second time.
    routes.erase(id);
}

}  // namespace

EnetRoomServer::EnetRoomServer(Options options, Authenticator authenticator)
    : core_(std::make_unique<RoomServerCore>()) {
    initialiseEnet();
    options = kept(std::move(options));
    // Stored before any shard is made, since the shards' constructors read their limits from the
    // core.
    core_->options = options;
    core_->authenticator = std::move(authenticator);

    RoomServerCore& core = *core_;
    core.rooms.setDeliveryNotifier([&core](PeerId id) { markForDelivery(core.roomRoutes, id, true); });
    core.chat.setDeliveryNotifier([&core](PeerId id) { markForDelivery(core.chatRoutes, id, false); });
    core.rooms.setDropNotifier([&core](PeerId id) { closeDropped(core.roomRoutes, id); });
    core.chat.setDropNotifier([&core](PeerId id) { closeDropped(core.chatRoutes, id); });

    ENetAddress address = addressOf(options.address, options.port);
    for (int i = 0; i < options.shards; ++i) {
        shards_.push_back(std::make_unique<EnetShard>(core, address, i == 0));
        // When port 0 was asked, the first shard's bind picks the free port and the others must
        // bind that same one.
        if (i == 0) address.port = shards_.front()->port();
    }
    // Shard i goes to thread i mod threads.
    std::vector<std::vector<EnetShard*>> dealt(static_cast<std::size_t>(options.threads));
    // With 5 shards on 2 threads, the first gets shards 0, 2 and 4, the second 1 and 3. Threads
    // never outnumber shards, so none is left empty.
    for (std::size_t i = 0; i < shards_.size(); ++i) dealt[i % dealt.size()].push_back(shards_[i].get());
    for (auto& shards : dealt) threads_.push_back(std::make_unique<ShardThread>(core, std::move(shards)));
    for (auto& thread : threads_) thread->start();
    Log::info(cat("rooms: serving ENet on ", options.address, ":", address.port, " with ", options.shards,
                  " shard(s) of ", options.peersPerShard, " connections on ", options.threads, " thread(s)"));
}

EnetRoomServer::~EnetRoomServer() {
    {
        // Stopping takes every player out of his room, which is no leaving: a match cut
        // short by the service's end has no result, and nobody is paid for it.
        std::lock_guard lock(core_->mutex);
        core_->rooms.setResultNotifier(nullptr);
        core_->rooms.setMatchStartNotifier(nullptr);
    }
    // Cleared before the wakes, so a thread roused by them finds it already false.
    core_->running = false;
    for (auto& thread : threads_) thread->wake();
    // Every thread ends before any shard goes: a leaving shard's notices reach the others' lists.
    for (auto& thread : threads_) thread->join();
    // The threads were given plain pointers to the shards, so they are destroyed first.
    threads_.clear();
    shards_.clear();
}

std::uint16_t EnetRoomServer::port() const { return shards_.front()->port(); }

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
    // Held for the whole of `look`: the shards' requests to the services wait until it returns.
    std::lock_guard lock(core_->mutex);
    look(core_->rooms, core_->chat);
}

}  // namespace server

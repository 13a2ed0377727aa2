#include "server/rooms/InProcessRealtimeClient.hpp"

#include <algorithm>
#include <utility>

#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/FramePump.hpp"
#include "server/rooms/RoomService.hpp"

namespace server {

using platform::cat;
using platform::Log;

InProcessRealtimeClient::InProcessRealtimeClient(RoomService& service, platform::Device& device)
    : service_(service), device_(device) {
    pump_ = &platform::FramePump::start(device_, "RealtimePump", [this] { pump(); }, [this] { pump_ = nullptr; });
}

InProcessRealtimeClient::InProcessRealtimeClient(RoomService& service, platform::Device& device, std::string nickname)
    : InProcessRealtimeClient(service, device) {
    connect(std::move(nickname));
}

InProcessRealtimeClient::~InProcessRealtimeClient() {
    // When the device goes first its roots, the pump among them, are already gone.
    if (pump_) pump_->stop();
    if (peer_ && service_.connected(peer_)) service_.disconnect(peer_);
}

bool InProcessRealtimeClient::connect(std::string nickname) {
    if (peer_) {
        Log::warn("realtime: already connected; disconnect first");
        return false;
    }
    const auto peer = service_.connect(std::move(nickname));
    if (!peer) return false;
    peer_ = *peer;
    return true;
}

void InProcessRealtimeClient::disconnect() {
    if (!peer_) return;
    service_.disconnect(std::exchange(peer_, 0));
    forgetRoom();
}

RoomOutcome InProcessRealtimeClient::notConnected(std::string_view request) const {
    Log::warn(cat("realtime: ", request, " refused: not connected"));
    return {false, "not connected"};
}

RoomOutcome InProcessRealtimeClient::createRoom(std::string name, RoomOptions options) {
    if (!peer_) return notConnected("create room");
    return service_.createRoom(peer_, std::move(name), std::move(options));
}

RoomOutcome InProcessRealtimeClient::joinRoom(std::string_view name) {
    if (!peer_) return notConnected("join room");
    return service_.joinRoom(peer_, name);
}

RoomOutcome InProcessRealtimeClient::joinRandomRoom(const PropertyMap& expected) {
    if (!peer_) return notConnected("join random room");
    return service_.joinRandomRoom(peer_, expected);
}

RoomOutcome InProcessRealtimeClient::setRoomProperty(std::string key, std::string value) {
    if (!peer_) return notConnected("set room property");
    return service_.setRoomProperty(peer_, std::move(key), std::move(value));
}

void InProcessRealtimeClient::leaveRoom() {
    // The service may have taken a join whose answer has not arrived yet: leave that too.
    if (peer_ && service_.roomOf(peer_)) service_.leaveRoom(peer_);
    forgetRoom();
}

void InProcessRealtimeClient::forgetRoom() {
    room_.reset();
    ++roomChanges_;
}

std::string InProcessRealtimeClient::nicknameOf(int actor) const {
    if (!room_) return {};
    for (const auto& p : room_->players)
        if (p.actor == actor) return p.nickname;
    return {};
}

std::vector<platform::RoomPlayer> InProcessRealtimeClient::players() const {
    return room_ ? room_->players : std::vector<platform::RoomPlayer>{};
}

std::optional<std::string> InProcessRealtimeClient::roomProperty(std::string_view key) const {
    if (!room_) return std::nullopt;
    const auto it = room_->properties.find(std::string(key));
    if (it == room_->properties.end()) return std::nullopt;
    return it->second;
}

void InProcessRealtimeClient::sendEvent(int code, const platform::EventContent& content) {
    service_.raiseEvent(peer_, code, content);
}

void InProcessRealtimeClient::sendCall(const std::string& name, const platform::EventContent& argument, bool buffered) {
    service_.callRemote(peer_, name, argument, buffered);
}

void InProcessRealtimeClient::pump() {
    if (!peer_) return;
    if (!service_.connected(peer_)) {
        Log::warn("realtime: the room service dropped this connection");
        peer_ = 0;
        forgetRoom();
        return;
    }
    const unsigned changes = roomChanges_;
    for (const auto& delivery : service_.poll(peer_)) {
        // A listener left the room: the rest of this batch, even the answer to a later join,
        // describes a room this client is no longer in.
        if (roomChanges_ != changes) break;
        std::visit([this](const auto& d) { apply(d); }, delivery);
    }
}

void InProcessRealtimeClient::apply(const RoomJoined& joined) {
    if (joined.answer.joined) {
        room_ = RoomView{joined.answer.room, joined.actor, joined.masterActor, joined.players, joined.properties, {}};
        // What the player set before joining reaches the room's other actors now.
        for (const auto& [key, value] : localPlayerProperties()) service_.setActorProperty(peer_, key, value);
    }
    deliverJoinedRoom(joined.answer);
}

void InProcessRealtimeClient::publishLocalPlayerProperty(const std::string& key, const std::string& value) {
    if (peer_ && room_) service_.setActorProperty(peer_, key, value);
}

void InProcessRealtimeClient::apply(const platform::RealtimeEvent& event) {
    if (room_) deliverEvent(event);
}

void InProcessRealtimeClient::apply(const platform::RemoteCall& call) {
    if (room_) deliverCall(call);
}

void InProcessRealtimeClient::apply(const PlayerJoined& joined) {
    if (!room_) return;
    room_->players.push_back(joined.player);  // actor numbers only grow
    deliverPlayerJoined(joined.player);
}

void InProcessRealtimeClient::apply(const PlayerLeft& left) {
    if (!room_) return;
    std::erase(room_->players, left.player);
    room_->playerProperties.erase(left.player.actor);
    deliverPlayerLeft(left.player);
}

void InProcessRealtimeClient::apply(const MasterChanged& changed) {
    if (!room_) return;
    room_->master = changed.master.actor;
    deliverMasterSwitched(changed.master);
}

void InProcessRealtimeClient::apply(const PropertyChanged& changed) {
    if (!room_) return;
    auto& properties = changed.actor == 0 ? room_->properties : room_->playerProperties[changed.actor];
    properties[changed.key] = changed.value;
}

std::optional<std::string> InProcessRealtimeClient::playerProperty(int actor, std::string_view key) const {
    if (!room_) return std::nullopt;
    const auto found = room_->playerProperties.find(actor);
    if (found == room_->playerProperties.end()) return std::nullopt;
    const auto it = found->second.find(std::string(key));
    if (it == found->second.end()) return std::nullopt;
    return it->second;
}

}  // namespace server

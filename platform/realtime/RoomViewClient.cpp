/*
 * Keeps a copy of the current room, changed by the deliveries a transport passes to apply(), and
 * answers the game's queries from it. A successful join answer creates the view and forgetRoom
 * drops it; without a view, the other deliveries are ignored. Where a delivery both changes the
 * view and has listeners, the view changes first, so a listener that asks back sees the new state.
 */
#include "platform/realtime/RoomViewClient.hpp"

#include <algorithm>

namespace platform {

void RoomViewClient::forgetRoom() {
    room_.reset();
    // Counts even when no room was held.
    ++roomChanges_;
}

void RoomViewClient::apply(const Delivery& delivery) {
    std::visit([this](const auto& d) { on(d); }, delivery);
}

std::string RoomViewClient::nicknameOf(int actor) const {
    if (!room_) return {};
    for (const auto& p : room_->players)
        if (p.actor == actor) return p.nickname;
    return {};
}

std::vector<RoomPlayer> RoomViewClient::players() const { return room_ ? room_->players : std::vector<RoomPlayer>{}; }

std::optional<std::string> RoomViewClient::roomProperty(std::string_view key) const {
    if (!room_) return std::nullopt;
    // PropertyMap has no transparent comparison, so find needs a real string.
    const auto it = room_->properties.find(std::string(key));
    if (it == room_->properties.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> RoomViewClient::playerProperty(int actor, std::string_view key) const {
    if (!room_) return std::nullopt;
    const auto found = room_->playerProperties.find(actor);
    if (found == room_->playerProperties.end()) return std::nullopt;
    const auto it = found->second.find(std::string(key));
    if (it == found->second.end()) return std::nullopt;
    return it->second;
}

void RoomViewClient::publishLocalPlayerProperty(const std::string& key, const std::string& value) {
    // Outside a room the value is only kept by the base; on(RoomJoined) sends it at the next join.
    if (room_) sendActorProperty(key, value);
}

void RoomViewClient::on(const RoomJoined& joined) {
    // A refusal leaves the view as it was, but its answer still reaches the listeners.
    if (joined.answer.joined) {
        room_ = RoomView{joined.answer.room, joined.actor, joined.masterActor, joined.players, joined.properties, {}};
        // What the player set before joining reaches the room's other actors now.
        for (const auto& [key, value] : localPlayerProperties()) sendActorProperty(key, value);
    }
    deliverJoinedRoom(joined.answer);
}

void RoomViewClient::on(const RealtimeEvent& event) {
    if (room_) deliverEvent(event);
}

void RoomViewClient::on(const RemoteCall& call) {
    if (room_) deliverCall(call);
}

void RoomViewClient::on(const EventRefusal& refusal) {
    if (room_) deliverRefusal(refusal);
}

void RoomViewClient::on(const PlayerJoined& joined) {
    if (!room_) return;
    room_->players.push_back(joined.player);  // actor numbers only grow
    deliverPlayerJoined(joined.player);
}

void RoomViewClient::on(const PlayerLeft& left) {
    if (!room_) return;
    // Matches on actor and nickname both, as RoomPlayer compares them.
    std::erase(room_->players, left.player);
    room_->playerProperties.erase(left.player.actor);
    deliverPlayerLeft(left.player);
}

void RoomViewClient::on(const MasterChanged& changed) {
    if (!room_) return;
    room_->master = changed.master.actor;
    deliverMasterSwitched(changed.master);
}

void RoomViewClient::on(const PropertyChanged& changed) {
    if (!room_) return;
    // Actor 0 means the room itself; for another actor the first property creates his map. No
    // listener is told.
    auto& properties = changed.actor == 0 ? room_->properties : room_->playerProperties[changed.actor];
    properties[changed.key] = changed.value;
}

}  // namespace platform

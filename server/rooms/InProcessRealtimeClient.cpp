#include "server/rooms/InProcessRealtimeClient.hpp"

#include <algorithm>
#include <utility>

#include "platform/Device.hpp"
#include "platform/FramePump.hpp"
#include "platform/Log.hpp"
#include "server/rooms/RoomService.hpp"

namespace server {

using platform::cat;
using platform::Log;

InProcessRealtimeClient::InProcessRealtimeClient(RoomService& service, platform::Device& device)
    : service_(service), device_(device) {
    // The second callback clears pump_ when the pump goes away by itself, so the destructor does
    // not call stop() on a dead pointer.
    pump_ = &platform::FramePump::start(
        device_, "RealtimePump", [this] { pump(); }, [this] { pump_ = nullptr; });
}

InProcessRealtimeClient::InProcessRealtimeClient(RoomService& service, platform::Device& device, std::string nickname)
    : InProcessRealtimeClient(service, device) {
    connect(std::move(nickname));
}

InProcessRealtimeClient::~InProcessRealtimeClient() {
    // When the device goes first its roots, the pump among them, are already gone.
    if (pump_) pump_->stop();
    // The service may have dropped this peer since the last pump, so a nonzero peer_ alone does
    // not prove a live connection.
    if (peer_ && service_.connected(peer_)) service_.disconnect(peer_);
}

bool InProcessRealtimeClient::connect(std::string nickname) {
    if (peer_) {
        Log::warn("realtime: already connected; disconnect first");
        return false;
    }
    // A refused nickname leaves peer_ at 0, so connect can simply be tried again.
    const auto peer = service_.connect(std::move(nickname));
    if (!peer) return false;
    peer_ = *peer;
    return true;
}

void InProcessRealtimeClient::disconnect() {
    if (!peer_) return;
    // peer_ is already 0 while the service handles the call, so code that runs meanwhile sees this
    // client as disconnected.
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

void InProcessRealtimeClient::sendEvent(int code, const platform::EventContent& content, platform::Audience audience) {
    // Everything is captured by value because the request may run frames later, when the caller's
    // references are gone.
    send([this, code, content, audience] { service_.raiseEvent(peer_, code, content, audience); });
}

void InProcessRealtimeClient::sendCall(const std::string& name, const platform::EventContent& argument, bool buffered) {
    send([this, name, argument, buffered] { service_.callRemote(peer_, name, argument, buffered); });
}

void InProcessRealtimeClient::send(std::function<void()> request) {
    // While anything is held, a new send queues behind it even with the delay back at 0, which
    // keeps the order. Sent at time 10 with delay 2, the first is due at 12; one sent at 11
    // without delay still waits for it.
    if (sendDelay_ <= 0 && held_.empty()) {
        request();
        return;
    }
    held_.push_back({device_.time() + sendDelay_, std::move(request)});
}

void InProcessRealtimeClient::sendDue() {
    while (!held_.empty() && held_.front().due <= device_.time()) {
        // Taken off the queue before it runs, so a request that leads to another send finds held_
        // in order.
        auto request = std::move(held_.front().request);
        held_.pop_front();
        // A request that falls due while disconnected is dropped.
        if (peer_) request();
    }
}

void InProcessRealtimeClient::pump() {
    // The service keeps time with its phones: what its rooms do by themselves happens as
    // their clocks go on (virtual time in tests and the simulator).
    service_.advanceClock(device_.time());
    sendDue();
    if (!peer_) return;
    if (!service_.connected(peer_)) {
        Log::warn("realtime: the room service dropped this connection");
        peer_ = 0;
        forgetRoom();
        return;
    }
    const unsigned changes = roomChanges();
    for (const auto& delivery : service_.poll(peer_)) {
        // A listener left the room: the rest of this batch, even the answer to a later join,
        // describes a room this client is no longer in.
        if (roomChanges() != changes) break;
        apply(delivery);
    }
}

void InProcessRealtimeClient::sendActorProperty(const std::string& key, const std::string& value) {
    if (peer_) service_.setActorProperty(peer_, key, value);
}

}  // namespace server

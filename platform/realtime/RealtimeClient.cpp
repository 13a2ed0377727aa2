/*
 * Checks what the game sends and hands what arrives to its listeners. Outgoing events and remote
 * calls are tested here first, then passed to the virtual sendEvent and sendCall, which do nothing
 * in this base; a transport overrides them. Notices run the other way, from the deliver functions
 * through the one template deliverTo to the handlers kept in listeners_. Nothing here takes a
 * lock, so calls and deliveries must come from one thread.
 */
#include "platform/realtime/RealtimeClient.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.hpp"

namespace platform {

// NaN, infinity and negative numbers leave the old value standing; 0 is accepted.
void RealtimeClient::setBackgroundTimeout(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::warn("background timeout must be a finite number of seconds >= 0; kept as it was");
        return;
    }
    backgroundTimeout_ = seconds;
}

void RealtimeClient::setLocalPlayerProperty(std::string key, std::string value) {
    auto& stored = localProperties_[key];
    stored = std::move(value);
    // Stored before it is published, so a value set outside a room is still there for the next
    // join.
    publishLocalPlayerProperty(key, stored);
}

std::optional<std::string> RealtimeClient::localPlayerProperty(std::string_view key) const {
    const auto it = localProperties_.find(key);
    if (it == localProperties_.end()) return std::nullopt;
    return it->second;
}

// The code is checked before the room, so a bad code is warned about even outside a room: 199
// passes, 200 and -1 do not.
bool RealtimeClient::raiseEvent(int code, EventContent content, Audience audience) {
    if (code < 0 || code > kMaxEventCode) {
        Log::warn(cat("event code ", code, " is outside 0..199; nothing sent"));
        return false;
    }
    if (!inRoom()) {
        Log::debug(cat("not in a room; event ", code, " not sent"));
        return false;
    }
    sendEvent(code, content, audience);
    return true;
}

bool RealtimeClient::callRemote(std::string name, EventContent argument, bool buffered) {
    if (!inRoom()) {
        Log::debug(cat("not in a room; remote call ", name, " not sent"));
        return false;
    }
    sendCall(name, argument, buffered);
    return true;
}

int RealtimeClient::addListener(Listener listener) {
    // Ids count up from 1 and a removed one is not handed out again, so an old id cannot remove a
    // newer listener.
    listener.id = nextListener_++;
    listeners_.push_back(std::move(listener));
    return listeners_.back().id;
}

// Fills one slot of a fresh Listener, chosen by member pointer; the other slots stay empty and
// deliverTo passes over them.
template <class F>
int RealtimeClient::addTo(F Listener::*slot, F handler) {
    Listener l;
    l.*slot = std::move(handler);
    return addListener(std::move(l));
}

int RealtimeClient::addEventListener(EventListener l) { return addTo(&Listener::onEvent, std::move(l)); }
int RealtimeClient::addCallListener(CallListener l) { return addTo(&Listener::onCall, std::move(l)); }
int RealtimeClient::addPlayerJoinedListener(PlayerListener l) { return addTo(&Listener::onPlayerJoined, std::move(l)); }
int RealtimeClient::addPlayerLeftListener(PlayerListener l) { return addTo(&Listener::onPlayerLeft, std::move(l)); }
int RealtimeClient::addMasterSwitchedListener(PlayerListener l) {
    return addTo(&Listener::onMasterSwitched, std::move(l));
}
int RealtimeClient::addJoinedRoomListener(JoinListener l) { return addTo(&Listener::onJoinedRoom, std::move(l)); }
int RealtimeClient::addRefusalListener(RefusalListener l) { return addTo(&Listener::onRefusal, std::move(l)); }

// An id that is not in the list removes nothing, so a second removal has no effect.
void RealtimeClient::removeListener(int id) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

bool RealtimeClient::isListening(int id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
}

template <class F, class Arg>
void RealtimeClient::deliverTo(F Listener::*slot, const Arg& arg) {
    // A handler may add or remove listeners: new ones wait for the next delivery, and a
    // removed one is not called again (its owner may be gone). The handlers are copied
    // because the list may move while one of them runs.
    std::vector<std::pair<int, F>> snapshot;
    for (const auto& l : listeners_)
        if (l.*slot) snapshot.emplace_back(l.id, l.*slot);
    // With ids 1, 2 and 3 in the snapshot, if handler 1 removes 2, the check fails for 2 and 3
    // still runs.
    for (const auto& [id, handler] : snapshot)
        if (isListening(id)) handler(arg);
}

void RealtimeClient::deliverEvent(const RealtimeEvent& event) { deliverTo(&Listener::onEvent, event); }
void RealtimeClient::deliverCall(const RemoteCall& call) { deliverTo(&Listener::onCall, call); }
void RealtimeClient::deliverPlayerJoined(const RoomPlayer& p) { deliverTo(&Listener::onPlayerJoined, p); }
void RealtimeClient::deliverPlayerLeft(const RoomPlayer& p) { deliverTo(&Listener::onPlayerLeft, p); }
void RealtimeClient::deliverMasterSwitched(const RoomPlayer& p) { deliverTo(&Listener::onMasterSwitched, p); }
void RealtimeClient::deliverJoinedRoom(const RoomJoinAnswer& a) { deliverTo(&Listener::onJoinedRoom, a); }
void RealtimeClient::deliverRefusal(const EventRefusal& r) { deliverTo(&Listener::onRefusal, r); }

}  // namespace platform

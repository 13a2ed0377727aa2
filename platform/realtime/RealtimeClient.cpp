#include "platform/realtime/RealtimeClient.hpp"

#include <algorithm>

#include "platform/Log.hpp"

namespace platform {

bool RealtimeClient::raiseEvent(int code, EventContent content) {
    if (code < 0 || code > kMaxEventCode) {
        Log::warn(cat("event code ", code, " is outside 0..199; nothing sent"));
        return false;
    }
    if (!inRoom()) {
        Log::debug(cat("not in a room; event ", code, " not sent"));
        return false;
    }
    sendEvent(code, content);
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

int RealtimeClient::addEventListener(EventListener listener) {
    listeners_.push_back({nextListener_, std::move(listener), nullptr});
    return nextListener_++;
}

int RealtimeClient::addCallListener(CallListener listener) {
    listeners_.push_back({nextListener_, nullptr, std::move(listener)});
    return nextListener_++;
}

void RealtimeClient::removeListener(int id) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

void RealtimeClient::deliverEvent(const RealtimeEvent& event) {
    const auto snapshot = listeners_;  // a handler may add or remove listeners
    for (const auto& l : snapshot)
        if (l.onEvent) l.onEvent(event);
}

void RealtimeClient::deliverCall(const RemoteCall& call) {
    const auto snapshot = listeners_;
    for (const auto& l : snapshot)
        if (l.onCall) l.onCall(call);
}

}  // namespace platform

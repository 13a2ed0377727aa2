/*
 * Listens for the room's alive call from creation to destruction and keeps its last boolean in the
 * alive flag.
 */
#include "matchflow/RoomPresence.hpp"

#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace matchflow {

void RoomPresence::onCreate() {
    // The listener holds `this`, so onDestroy has to remove it by the id kept here.
    listener_ = device().service<platform::RealtimeClient>().addCallListener([this](const platform::RemoteCall& call) {
        if (call.name != kAliveCall) return;
        // An argument of another type leaves the flag unchanged.
        if (const bool* state = std::get_if<bool>(&call.argument)) {
            setAlive(*state);
        } else {
            platform::Log::warn("SetAliveState call dropped: its argument is not a boolean");
        }
    });
}

void RoomPresence::onStart() {
    auto& realtime = device().service<platform::RealtimeClient>();
    realtime.setBackgroundTimeout(match::StaticStrings::serviceDisconnectTimeoutOneMinute);
}

void RoomPresence::onDestroy() {
    // Looked up with a call that may find nothing, so teardown also works once the client is gone.
    if (auto* realtime = device().findService<platform::RealtimeClient>()) realtime->removeListener(listener_);
}

}  // namespace matchflow

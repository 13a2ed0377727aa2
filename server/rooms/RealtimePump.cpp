/*
 * Forwards each frame update to the client's pump() for as long as one is attached.
 */
#include "server/rooms/RealtimePump.hpp"

#include "server/rooms/InProcessRealtimeClient.hpp"

namespace server {

void RealtimePump::onUpdate() {
    if (client_) client_->pump();
}

void RealtimePump::onDestroy() {
    if (client_) client_->pumpDestroyed();
    client_ = nullptr;
}

}  // namespace server

/*
 * Passes frame updates and its own destruction on to the web client, unless it was detached first.
 */
#include "platform/web/WebPump.hpp"

#include "platform/web/WebClient.hpp"

namespace platform {

void WebPump::onUpdate() {
    if (client_) client_->poll();
}

void WebPump::onDestroy() {
    if (client_) client_->pumpDestroyed();
    client_ = nullptr;
}

}  // namespace platform

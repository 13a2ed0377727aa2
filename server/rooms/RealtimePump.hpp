#pragma once
#include "platform/Component.hpp"

namespace server {

class InProcessRealtimeClient;

// Hands what the room service queued for a client to its listeners, once per frame step
// of the client's device. Lives on a root kept across scene loads.
class RealtimePump : public platform::Component {
public:
    explicit RealtimePump(InProcessRealtimeClient& client) : client_(&client) {}
    // The client is going away before the device does.
    void detach() { client_ = nullptr; }

protected:
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    InProcessRealtimeClient* client_;
};

}  // namespace server

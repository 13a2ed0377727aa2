#pragma once
#include "platform/Component.hpp"

namespace platform {

class WebClient;

// Moves the web client's transfers on once per frame step of its device. Lives on a root
// kept across scene loads, so a scene change does not stall pending requests.
class WebPump : public Component {
public:
    explicit WebPump(WebClient& client) : client_(&client) {}
    // The client is going away before the device does.
    void detach() { client_ = nullptr; }

protected:
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    WebClient* client_;
};

}  // namespace platform

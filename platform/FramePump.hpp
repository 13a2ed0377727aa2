#pragma once
// Runs a device service's work once per frame step of its device (the web client's
// transfers, the in-process room's deliveries), from a root of its own kept across scene
// loads, so a scene change does not stall it. The service keeps the pump it started and
// stops it when it goes first; when the device goes first, the service is told.
#include <functional>
#include <string>

#include "platform/Component.hpp"

namespace platform {

class Device;

class FramePump : public Component {
public:
    FramePump(std::function<void()> step, std::function<void()> gone)
        : step_(std::move(step)), gone_(std::move(gone)) {}

    static FramePump& start(Device& device, const std::string& rootName, std::function<void()> step,
                            std::function<void()> gone);
    // The service is going away before the device: the pump goes too, calling nothing more.
    void stop();

protected:
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    std::function<void()> step_;
    std::function<void()> gone_;
};

}  // namespace platform

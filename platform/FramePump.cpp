/*
 * Carries two callbacks on a component of a kept root: `step` runs on each update, `gone` at most
 * once, on destruction.
 */
#include "platform/FramePump.hpp"

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

namespace platform {

FramePump& FramePump::start(Device& device, const std::string& rootName, std::function<void()> step,
                            std::function<void()> gone) {
    Device::Scope scope(device);
    auto& root = device.createRoot(rootName);
    device.keepAcrossLoads(root);
    return root.addComponent<FramePump>(std::move(step), std::move(gone));
}

void FramePump::stop() {
    // Cleared before the destroy, which comes at the end of the frame, so neither callback runs in
    // between or from `onDestroy`.
    step_ = nullptr;
    gone_ = nullptr;
    device().destroy(object());
}

void FramePump::onUpdate() {
    if (step_) step_();
}

void FramePump::onDestroy() {
    step_ = nullptr;
    if (auto gone = std::exchange(gone_, nullptr)) gone();
}

}  // namespace platform

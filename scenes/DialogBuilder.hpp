#pragma once
// The screens' shared overlays: the dialog (a dimmed backdrop, a box with the message, an
// action and a close button), the loading overlay, and the tap blocker that keeps taps from
// what lies beneath an overlay or a panel.
#include <string>

namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform

namespace scenes {

class DialogBuilder {
public:
    // A hidden dialog covering the whole screen, made last among `parent`'s children.
    static platform::Dialog& add(platform::SceneObject& parent, const std::string& name = "Dialog");
    // A hidden full-screen panel with the dimmed backdrop, closed by the back key.
    static platform::SceneObject& panel(platform::SceneObject& parent, const std::string& name);
    // A hidden full-screen loading picture that takes every tap and the back key while shown.
    static platform::SceneObject& loadingOverlay(platform::SceneObject& parent, const std::string& name);
    // Taps on the object (or anything beneath it) reach nothing.
    static void blockTaps(platform::SceneObject& object);
};

}  // namespace scenes

#pragma once
// Lays out the on-screen keyboard of a screen with forms: a panel across the bottom of the
// screen with the letter, capital and symbol layouts and a close button.
namespace platform {
class OnScreenKeyboard;
class SceneObject;
}  // namespace platform

namespace scenes {

class OnScreenKeyboardBuilder {
public:
    static constexpr const char* kName = "Keyboard";
    static constexpr float kHeight = 680;

    // Puts the keyboard's behaviour on the screen's root object; called before the screen's
    // own components are added, so that the keyboard hears the back key first.
    static platform::OnScreenKeyboard& attach(platform::SceneObject& screenRoot);
    // Builds its keys as the root's last child, over everything else, hidden until a field
    // is touched.
    static void layOut(platform::SceneObject& screenRoot, platform::OnScreenKeyboard& keyboard);
};

}  // namespace scenes

#pragma once
// Where scene objects land on the reference screen: 1080 x 1920 units, x to the right and
// y down, the scene's origin at the centre (scene coordinates have y up).
#include "platform/Geometry.hpp"
#include "platform/TextInput.hpp"

namespace platform {

class Device;
class SceneObject;

struct ScreenRect {
    float x = 0;  // left
    float y = 0;  // top
    float w = 0;
    float h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

class ScreenGeometry {
public:
    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 1920;

    static Vec2 toScreen(Vec2 world) { return {kWidth / 2 + world.x, kHeight / 2 - world.y}; }
    static Vec2 toWorld(Vec2 screen) { return {screen.x - kWidth / 2, kHeight / 2 - screen.y}; }
    // The object's rect on the reference screen (its size by its world scale, about its
    // pivot; rotation is left out).
    static ScreenRect rectOf(const SceneObject& object);
    // World rotation in degrees, counter-clockwise.
    static float rotationOf(const SceneObject& object);
    // Taps the topmost interactable button or input field under a reference-screen point;
    // answers whether one took it. Later siblings are drawn above earlier ones and take the
    // tap first. A field takes the focus; a tap anywhere else ends the typing, unless on a
    // button that keeps the focus (the keys of an on-screen keyboard).
    static bool tapAt(Device& device, Vec2 screenPoint, TextInput::Pointer by = TextInput::Pointer::Mouse);
    // A pointer (mouse button or finger) went down, moved and went up. A mouse press on a
    // field starts a selection there (TextInput::pressed) and its moves grow it; elsewhere a
    // move of more than kDragStart units turns the press into a drag that scrolls what lies
    // under where it began (a list, a lifted form), and then its release taps nothing.
    // Answers whether the release tapped something.
    static constexpr float kDragStart = 24;
    static void pointerDown(Device& device, Vec2 screenPoint, TextInput::Pointer by, int clicks = 1,
                            bool extend = false);
    static void pointerMoved(Device& device, Vec2 screenPoint);
    static bool pointerUp(Device& device, Vec2 screenPoint, TextInput::Pointer by);
    // A finger held on a field for kLongPress seconds, moving less than a drag, selects the
    // word under it, as a double click does; its moves then grow the selection and the release
    // keeps it (with the keyboard up). The window asks this every frame.
    static constexpr double kLongPress = 0.5;
    static void pointerHeld(Device& device);
    // The mouse wheel: scrolls what lies under the point by dy; answers whether something did.
    static bool scrollAt(Device& device, Vec2 screenPoint, float dy);
    // The topmost object under the point that takes taps, or null.
    static SceneObject* topmostAt(Device& device, Vec2 screenPoint);
};

}  // namespace platform

/*
 * Turns pointer input on the reference screen into taps, text selections and scrolling. Hit tests
 * walk the scene from the last root and last child backwards, so what is drawn on top answers
 * first. A press fills the device's one PointerState, moves and holds may turn it into a selection
 * or a drag, and the release clears it and taps unless it ended a drag. A mouse selects from the
 * press on, a finger only after a long hold. Calls into text input, buttons and scrolling are made
 * inside a Device::Scope.
 */
#include "platform/ScreenGeometry.hpp"

#include <cmath>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Scrollable.hpp"

namespace platform {

namespace {
Vec2 worldScale(const SceneObject& o) {
    Vec2 s{1, 1};
    for (const SceneObject* p = &o; p; p = p->parent()) {
        s.x *= p->transform().scale.x;
        s.y *= p->transform().scale.y;
    }
    return s;
}

// A button that can't be tapped right now doesn't count, so the search goes on to what lies behind
// it.
bool takesTaps(const SceneObject& o) {
    if (const auto* b = o.get<Button>(); b && b->canBeTapped()) return true;
    const auto* f = o.get<InputField>();
    return f && f->canFocus();
}

// Whether the point lies where the object's children are drawn: a scrolled list clips them.
bool childrenShownAt(const SceneObject& o, Vec2 point) {
    const auto* view = o.get<ScrollView>();
    return !view || ScreenGeometry::rectOf(o).contains(point);
}

// Depth-first from the last child: the first hit is the one drawn on top.
SceneObject* topmostTarget(SceneObject& o, Vec2 point) {
    if (!o.activeSelf()) return nullptr;
    if (childrenShownAt(o, point))
        for (auto it = o.children().rbegin(); it != o.children().rend(); ++it)
            if (SceneObject* hit = topmostTarget(**it, point)) return hit;
    if (takesTaps(o) && ScreenGeometry::rectOf(o).contains(point)) return &o;
    return nullptr;
}
// The same walk for what a drag scrolls.
Scrollable* topmostScrollable(SceneObject& o, Vec2 point) {
    if (!o.activeSelf()) return nullptr;
    if (childrenShownAt(o, point))
        for (auto it = o.children().rbegin(); it != o.children().rend(); ++it)
            if (Scrollable* hit = topmostScrollable(**it, point)) return hit;
    // Reached only when no child scrolls here, so a list nested in another one wins. A list with
    // nothing to scroll answers no in scrollsAt and leaves the drag to what is around or behind
    // it.
    for (const auto& component : o.components())
        if (auto* s = dynamic_cast<Scrollable*>(component.get()); s && component->enabled() && s->scrollsAt(point))
            return s;
    return nullptr;
}

Scrollable* scrollableAt(Device& device, Vec2 point) {
    auto roots = device.roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Scrollable* s = topmostScrollable(**it, point)) return s;
    return nullptr;
}

// One pointer held down at a time: where it went down, where it was last, and whether it
// has become a drag (or a selection in a field, which TextInput follows).
struct PointerState {
    bool down = false;
    bool selecting = false;
    bool dragging = false;
    Vec2 start;
    Vec2 last;
    bool touch = false;
    double downAt = 0;  // in the device's clock
    bool held = false;  // a finger held still made the selection
};

bool pastDragStart(Vec2 from, Vec2 to) { return std::hypot(to.x - from.x, to.y - from.y) > ScreenGeometry::kDragStart; }
}  // namespace

ScreenRect ScreenGeometry::rectOf(const SceneObject& object) {
    const Vec2 centreish = toScreen(object.worldPosition());
    const Vec2 scale = worldScale(object);
    const auto& t = object.transform();
    // A mirrored object has a negative scale; without abs its width would be negative and
    // contains() would match nothing. Example: size 200 x 100, pivot (0.5, 0), scale 1, at the
    // scene's origin: the pivot lands on (540, 960), so the rect starts at (440, 860) and its
    // bottom edge is at 960.
    const float w = std::abs(t.size.x * scale.x), h = std::abs(t.size.y * scale.y);
    // The pivot is measured from the bottom-left in scene terms, so y flips on screen.
    return {centreish.x - t.pivot.x * w, centreish.y - (1 - t.pivot.y) * h, w, h};
}

float ScreenGeometry::rotationOf(const SceneObject& object) {
    float deg = 0;
    // The sum isn't wrapped: 350 under a parent turned by 20 gives 370.
    for (const SceneObject* p = &object; p; p = p->parent()) deg += p->transform().rotation;
    return deg;
}

SceneObject* ScreenGeometry::topmostAt(Device& device, Vec2 screenPoint) {
    SceneObject* hit = nullptr;
    auto roots = device.roots();
    for (auto it = roots.rbegin(); it != roots.rend() && !hit; ++it) hit = topmostTarget(**it, screenPoint);
    return hit;
}

void ScreenGeometry::pointerDown(Device& device, Vec2 screenPoint, TextInput::Pointer by, int clicks, bool extend) {
    SceneObject* hit = topmostAt(device, screenPoint);
    Device::Scope scope(device);
    auto& state = device.service<PointerState>();
    // Values follow the order of declaration; `held`, left out, falls back to false, so nothing of
    // an earlier press survives.
    state = {true, false, false, screenPoint, screenPoint, by == TextInput::Pointer::Touch, device.time()};
    auto* field = hit ? hit->get<InputField>() : nullptr;
    if (field && by == TextInput::Pointer::Mouse) {
        TextInput::of(device).pressed(*field, screenPoint, clicks, extend);
        state.selecting = true;
    }
}

void ScreenGeometry::pointerMoved(Device& device, Vec2 screenPoint) {
    auto& state = device.service<PointerState>();
    if (!state.down) return;
    Device::Scope scope(device);
    if (state.selecting) {
        // A finger's jitter keeps the word it selected.
        if (state.held && !pastDragStart(state.start, screenPoint)) return;
        state.held = false;
        TextInput::of(device).dragged(screenPoint);
        return;
    }
    if (!state.dragging) {
        // `last` stays at the start until the drag begins, so the first scroll makes up for the
        // distance held back: down at y 1000, a move to 990 does nothing, a move to 970 scrolls by
        // 30. The target is looked up at the start point, so the drag goes on when the finger
        // leaves the list.
        if (!pastDragStart(state.start, screenPoint)) return;
        state.dragging = true;
    }
    // Moving the finger up brings what lies further down into view.
    if (Scrollable* target = scrollableAt(device, state.start)) target->scrollBy(state.last.y - screenPoint.y);
    state.last = screenPoint;
}

void ScreenGeometry::pointerHeld(Device& device) {
    auto* state = device.findService<PointerState>();
    if (!state || !state->down || !state->touch || state->selecting || state->dragging) return;
    if (device.time() - state->downAt < kLongPress) return;
    SceneObject* hit = topmostAt(device, state->start);
    auto* field = hit ? hit->get<InputField>() : nullptr;
    if (!field) return;
    Device::Scope scope(device);
    // Presses where the finger went down, as small moves since then weren't recorded.
    TextInput::of(device).pressed(*field, state->start, 2, false);
    // `selecting` stops this from firing again in the next frame and sends later moves to the
    // selection.
    state->selecting = state->held = true;
}

bool ScreenGeometry::pointerUp(Device& device, Vec2 screenPoint, TextInput::Pointer by) {
    auto& state = device.service<PointerState>();
    // Must be read before the state is cleared. A selection never sets `dragging`, so its release
    // still goes through tapAt.
    const bool dragged = state.down && state.dragging;
    state = {};
    if (dragged) return false;
    return tapAt(device, screenPoint, by);
}

bool ScreenGeometry::scrollAt(Device& device, Vec2 screenPoint, float dy) {
    Device::Scope scope(device);
    Scrollable* target = scrollableAt(device, screenPoint);
    if (target) target->scrollBy(dy);
    return target != nullptr;
}

bool ScreenGeometry::tapAt(Device& device, Vec2 screenPoint, TextInput::Pointer by) {
    SceneObject* hit = topmostAt(device, screenPoint);
    Device::Scope scope(device);
    auto* field = hit ? hit->get<InputField>() : nullptr;
    auto* button = hit && !field ? hit->get<Button>() : nullptr;
    // Text input hears of the tap before the button acts, so typing has been dealt with by the
    // time the button's own code runs. A tap off any field passes null, and only if a TextInput
    // already exists.
    if (field || !button || !button->keepsFocus)
        if (field || device.findService<TextInput>()) TextInput::of(device).tapped(field, screenPoint, by);
    return field || (button && button->tap());
}

}  // namespace platform

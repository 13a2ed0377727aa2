#include "platform/ScreenGeometry.hpp"

#include <cmath>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"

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

bool takesTaps(const SceneObject& o) {
    if (const auto* b = o.get<Button>(); b && b->canBeTapped()) return true;
    const auto* f = o.get<InputField>();
    return f && f->canFocus();
}

// Depth-first from the last child: the first hit is the one drawn on top.
SceneObject* topmostTarget(SceneObject& o, Vec2 point) {
    if (!o.activeSelf()) return nullptr;
    for (auto it = o.children().rbegin(); it != o.children().rend(); ++it)
        if (SceneObject* hit = topmostTarget(**it, point)) return hit;
    if (takesTaps(o) && ScreenGeometry::rectOf(o).contains(point)) return &o;
    return nullptr;
}
}  // namespace

ScreenRect ScreenGeometry::rectOf(const SceneObject& object) {
    const Vec2 centreish = toScreen(object.worldPosition());
    const Vec2 scale = worldScale(object);
    const auto& t = object.transform();
    const float w = std::abs(t.size.x * scale.x), h = std::abs(t.size.y * scale.y);
    // The pivot is measured from the bottom-left in scene terms, so y flips on screen.
    return {centreish.x - t.pivot.x * w, centreish.y - (1 - t.pivot.y) * h, w, h};
}

float ScreenGeometry::rotationOf(const SceneObject& object) {
    float deg = 0;
    for (const SceneObject* p = &object; p; p = p->parent()) deg += p->transform().rotation;
    return deg;
}

bool ScreenGeometry::tapAt(Device& device, Vec2 screenPoint, TextInput::Pointer by) {
    SceneObject* hit = nullptr;
    auto roots = device.roots();
    for (auto it = roots.rbegin(); it != roots.rend() && !hit; ++it) hit = topmostTarget(**it, screenPoint);
    Device::Scope scope(device);
    auto* field = hit ? hit->get<InputField>() : nullptr;
    auto* button = hit && !field ? hit->get<Button>() : nullptr;
    if (field || !button || !button->keepsFocus)
        if (field || device.findService<TextInput>()) TextInput::of(device).tapped(field, screenPoint, by);
    return field || (button && button->tap());
}

}  // namespace platform

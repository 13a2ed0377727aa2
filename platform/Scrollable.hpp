#pragma once
// What a drag or the mouse wheel scrolls: a list, or a form lifted above the on-screen
// keyboard. Found by ScreenGeometry under the point where the drag began.
#include "platform/Geometry.hpp"

namespace platform {

class Scrollable {
public:
    virtual ~Scrollable() = default;
    // Whether a drag starting at this reference-screen point scrolls this.
    virtual bool scrollsAt(Vec2 screenPoint) const = 0;
    // Reference-screen units; positive brings what lies further down into view.
    virtual void scrollBy(float dy) = 0;
};

}  // namespace platform

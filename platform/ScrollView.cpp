/*
 * Scrolls a list by raising its content from a resting height, by an offset clamped to what
 * overflows the viewport; a list that fits stays put and takes no drags.
 */
#include "platform/ScrollView.hpp"

#include <algorithm>

#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"

namespace platform {

float ScrollView::maxOffset() const { return std::max(0.f, contentHeight - object().transform().size.y); }

void ScrollView::scrollTo(float offset) {
    if (!content) return;
    // The resting height is taken once, before the first shift; reading it later would add the
    // offset twice.
    if (!rested_) {
        restingY_ = content->localPosition().y;
        rested_ = true;
    }
    offset_ = std::clamp(offset, 0.f, maxOffset());
    // Scene y points up: showing what lies further down moves the content up.
    content->setLocalPosition({content->localPosition().x, restingY_ + offset_});
}

void ScrollView::fitContent() {
    // Back to offset 0 before measuring, as the rows' rects move with the content: scrolled by
    // 200, the height would come out 200 short.
    scrollTo(0);
    contentHeight = 0;
    if (!content) return;
    const float top = ScreenGeometry::rectOf(object()).y;
    for (const auto& row : content->children()) {
        if (!row->activeSelf()) continue;
        const ScreenRect r = ScreenGeometry::rectOf(*row);
        contentHeight = std::max(contentHeight, r.y + r.h - top);
    }
}

bool ScrollView::scrollsAt(Vec2 screenPoint) const {
    return maxOffset() > 0 && ScreenGeometry::rectOf(object()).contains(screenPoint);
}

}  // namespace platform

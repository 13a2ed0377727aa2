#pragma once
// A list taller than its place on the screen: the object's rect is the viewport (what is
// drawn beneath it is clipped to that rect, and taps outside it miss its rows) and
// `content`, a child, moves up and down inside it, from its first row to its last.
#include "platform/Component.hpp"
#include "platform/Scrollable.hpp"

namespace platform {

class ScrollView : public Component, public Scrollable {
public:
    SceneObject* content = nullptr;
    // The height of what the content holds, set whenever it is filled.
    float contentHeight = 0;

    // Measures the content's rows (their lowest edge below the viewport's top) and goes back
    // to the first row: called after the content is filled again.
    void fitContent();
    float offset() const { return offset_; }
    float maxOffset() const;
    void scrollTo(float offset);
    bool scrollsAt(Vec2 screenPoint) const override;
    void scrollBy(float dy) override { scrollTo(offset_ + dy); }

private:
    float offset_ = 0;
    float restingY_ = 0;  // the content's position at offset 0
    bool rested_ = false;
};

}  // namespace platform

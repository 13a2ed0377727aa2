#pragma once
#include <functional>
#include <vector>

#include "platform/Component.hpp"

namespace platform {

// A tappable area. A tap reaches the listeners only while the button is interactable,
// enabled and its object active.
class Button : public Component {
public:
    bool interactable = true;
    // Drawn dimmed, with what lies on it, while it cannot be tapped: the screens' buttons do
    // (a board's pawns and dice, which are mostly not tappable, keep their look).
    bool dimsWhenDisabled = false;
    // A tap here leaves the typing where it is (the keys of an on-screen keyboard).
    bool keepsFocus = false;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool canBeTapped() const { return interactable && isActiveAndEnabled(); }
    // Answers whether the tap was taken.
    bool tap() {
        if (!canBeTapped()) return false;
        auto listeners = listeners_;  // a listener may replace the listeners
        for (auto& l : listeners) l();
        return true;
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform

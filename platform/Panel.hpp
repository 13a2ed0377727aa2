#pragma once
// A panel, dialog or loading overlay laid over a screen. Shown panels stack in the order they
// were shown, so the back key closes the newest one first, whoever showed it; a hidden or
// destroyed panel leaves the stack by itself.
#include <functional>
#include <vector>

#include "platform/Component.hpp"

namespace platform {

class Panel : public Component {
public:
    // False for a loading overlay, or a window that waits for the player's choice: the back
    // key is taken and the panel stays.
    bool closedByBack = true;
    // Set for a window whose back key dismisses what it shows (the window then follows) rather
    // than hiding the window.
    std::function<void()> onBack;

protected:
    void onEnable() override;
    void onDisable() override;
};

// A device service: device.service<PanelStack>().
class PanelStack {
public:
    // Hides the newest shown panel; false when none is shown. A loading overlay on top takes
    // the press and stays, so that nothing beneath it acts before its answer.
    bool closeTop();
    Panel* top() const { return open_.empty() ? nullptr : open_.back(); }
    bool empty() const { return open_.empty(); }

private:
    friend class Panel;
    void push(Panel* panel);
    void remove(Panel* panel);
    std::vector<Panel*> open_;
};

}  // namespace platform

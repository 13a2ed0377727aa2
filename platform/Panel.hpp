#pragma once
// A panel or dialog laid over a screen. Shown panels stack in the order they were shown,
// so the back key closes the newest one first, whoever showed it; a hidden or destroyed
// panel leaves the stack by itself.
#include <vector>

#include "platform/Component.hpp"

namespace platform {

class Panel : public Component {
protected:
    void onEnable() override;
    void onDisable() override;
};

// A device service: device.service<PanelStack>().
class PanelStack {
public:
    // Hides the newest shown panel; false when none is shown.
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

/*
 * Enabling a panel pushes it on the stack, disabling removes it, and closeTop acts on the last
 * entry.
 */
#include "platform/Panel.hpp"

#include <algorithm>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

namespace platform {

void Panel::onEnable() { device().service<PanelStack>().push(this); }

void Panel::onDisable() { device().service<PanelStack>().remove(this); }

bool PanelStack::closeTop() {
    if (open_.empty()) return false;
    auto* top = open_.back();
    if (!top->closedByBack) return true;
    // The callback replaces hiding; the panel stays stacked unless it gets disabled.
    if (top->onBack) {
        top->onBack();
        return true;
    }
    top->object().setActive(false);  // its onDisable takes it off the stack
    return true;
}

void PanelStack::push(Panel* panel) {
    // Keeps each panel listed once; pushing it again moves it to the top.
    remove(panel);
    open_.push_back(panel);
}

void PanelStack::remove(Panel* panel) { open_.erase(std::remove(open_.begin(), open_.end(), panel), open_.end()); }

}  // namespace platform

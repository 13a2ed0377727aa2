#pragma once
// A row of tab buttons over pages: the chosen tab shows the selected picture and its page,
// every other tab the unselected picture. Tab 0 is chosen when the row is made.
#include <vector>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace platform {
class SceneObject;
}

namespace shell {

class TabRow : public platform::Component {
public:
    // Set by the scene.
    std::vector<platform::Image*> tabs;
    std::vector<platform::SceneObject*> pages;  // may be shorter than the tabs
    platform::Sprite selected;
    platform::Sprite unselected;

    void select(int index);
    int chosen() const { return chosen_; }

protected:
    void onCreate() override { select(0); }

private:
    int chosen_ = 0;
};

}  // namespace shell

#pragma once
// The coin balance shown in the match's shop, redrawn while the shop is open so that a
// bought pack lowers it at once.
#include "platform/Component.hpp"

namespace platform {
class Text;
}

namespace matchflow {

class ShopBalance : public platform::Component {
public:
    platform::Text* label = nullptr;  // set by the scene

protected:
    void onEnable() override { show(); }
    void onUpdate() override { show(); }
    bool wantsUpdate() const override { return true; }

private:
    void show();
};

}  // namespace matchflow

#pragma once
// Fills the emoji shop: one item per emoji pack beyond the free first one.
#include <functional>

#include "platform/Component.hpp"

namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform

namespace matchflow {

class AddEmojiBubbles : public platform::Component {
public:
    // Builds one item: an object with an EmojiShopController somewhere in it.
    std::function<void(platform::SceneObject&)> itemTemplate;
    platform::SceneObject* parent = nullptr;
    platform::Dialog* dialog = nullptr;  // handed to items that have no not-enough-coins dialog

protected:
    void onStart() override;
};

}  // namespace matchflow

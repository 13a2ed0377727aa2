#pragma once
// Fills the chat shop: one item per chat pack, built from the item template.
#include <functional>

#include "platform/Component.hpp"

namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform

namespace matchflow {

class AddChatBubbles : public platform::Component {
public:
    // Builds one item: an object with a ChatShopController somewhere in it.
    std::function<void(platform::SceneObject&)> itemTemplate;
    platform::SceneObject* parent = nullptr;
    platform::Dialog* dialog = nullptr;  // handed to items that have no not-enough-coins dialog

protected:
    void onStart() override;
};

}  // namespace matchflow

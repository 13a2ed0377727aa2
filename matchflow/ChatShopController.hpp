#pragma once
// One chat pack in the shop: its name, price, a preview of its six texts, and buying it.
#include <vector>

#include <memory>

#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Button;
class Dialog;
class SceneObject;
class Text;
}  // namespace platform

namespace matchflow {

class ChatShopController : public platform::Component {
public:
    platform::SceneObject* priceText = nullptr;
    platform::SceneObject* chatName = nullptr;
    platform::Button* button = nullptr;
    platform::Text* buttonText = nullptr;
    std::vector<platform::SceneObject*> bubbles;  // previews; each first child has a Text
    platform::Dialog* dialog = nullptr;           // shown when the player cannot afford the pack
    platform::Money price;
    int index = -1;  // the pack shown; -1 until fillData

    void fillData(int i);
    void buyChat();

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a purchase's answer may outlive the item
    bool filled() const;
    void showPreview(int pack);
};

}  // namespace matchflow

#pragma once
// One emoji pack in the shop: its price, a preview of its images, and buying it. Shop item
// i sells emoji pack i + 1 (pack 0 is free).
#include <functional>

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

class EmojiShopController : public platform::Component {
public:
    platform::SceneObject* priceText = nullptr;
    platform::Button* button = nullptr;
    platform::Text* buttonText = nullptr;
    std::function<void(platform::SceneObject&)> emojiTemplate;  // one preview: an object with an Image
    platform::SceneObject* parent = nullptr;                    // where the previews go
    platform::Dialog* dialog = nullptr;                         // shown when the player cannot afford the pack
    platform::Money price;
    int index = -1;  // the shop item shown; -1 until fillData

    void fillData(int i);
    void buyEmoji();

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a purchase's answer may outlive the item
    void addPreviews(int pack);
};

}  // namespace matchflow

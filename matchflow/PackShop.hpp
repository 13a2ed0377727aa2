#pragma once
// What the chat and emoji shop items share: the price label, the "Owned" state and the
// purchase itself.
#include <functional>
#include <string>

namespace platform {
class Button;
class SceneObject;
class Text;
}

namespace matchflow {

class PackShop {
public:
    // 250000 -> "250 000".
    static std::string priceLabel(int price);
    static void markOwned(platform::Button* button, platform::Text* buttonText);
    static void setText(platform::SceneObject* object, const std::string& text);

    // Pays `price` and records the pack with `recordPack`, or shows `notEnoughCoinsDialog`
    // when the player cannot afford it. Answers whether the pack was bought.
    static bool buy(int price, platform::SceneObject* notEnoughCoinsDialog, const std::function<void()>& recordPack);
};

}  // namespace matchflow

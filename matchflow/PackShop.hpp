#pragma once
// What the chat and emoji shop items share: the price label, the "Owned" state and the
// purchase itself.
#include <functional>
#include <string>

#include "platform/money/Money.hpp"

namespace platform {
class Button;
class SceneObject;
class Text;
}

namespace matchflow {

class PackShop {
public:
    // 250 000 coins -> "250 000".
    static std::string priceLabel(platform::Money price);
    static void markOwned(platform::Button* button, platform::Text* buttonText);
    static void setText(platform::SceneObject* object, const std::string& text);

    // Pays `price` and records the pack with `recordPack`, or shows `notEnoughCoinsDialog`
    // when the player cannot afford it. Answers whether the pack was bought.
    static bool buy(platform::Money price, platform::SceneObject* notEnoughCoinsDialog, const std::function<void()>& recordPack);
};

}  // namespace matchflow

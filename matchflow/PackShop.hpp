#pragma once
// What the chat and emoji shop items share: the price label, the "Owned" state and the
// purchase itself.
#include <functional>
#include <memory>
#include <string>

#include "match/PackPurchases.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Button;
class Dialog;
class SceneObject;
class Text;
}  // namespace platform

namespace matchflow {

class PackShop {
public:
    // 250 000 coins -> "250 000".
    static std::string priceLabel(platform::Money price);
    static void markOwned(platform::Button* button, platform::Text* buttonText);
    static void setText(platform::SceneObject* object, const std::string& text);

    // What a shop item shows of a purchase.
    struct ItemWidgets {
        platform::Button* button = nullptr;
        platform::Text* buttonText = nullptr;
        platform::Dialog* dialog = nullptr;  // says why a pack was not bought
    };

    // Asks the device's pack purchases for the pack. Once it is bought `recordPack` notes it in
    // the user data and the item shows "Owned"; otherwise the dialog says why. The answer may
    // come after the shop is gone: the item's widgets are touched only while `alive` lives.
    static void buy(match::PackPurchases::Kind kind, int index, platform::Money price, const ItemWidgets& item,
                    std::weak_ptr<void> alive, std::function<void()> recordPack);
};

}  // namespace matchflow

#pragma once
// One pack in the match's shop, chat or emoji alike: its price, a preview of what it holds, the
// "Owned" state and buying it. The kind's own item shows the preview.
#include <memory>

#include "match/PackPurchases.hpp"
#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Button;
class Dialog;
class SceneObject;
class Text;
}  // namespace platform

namespace matchflow {

class PackShopItem : public platform::Component {
public:
    using Kind = match::PackPurchases::Kind;

    platform::SceneObject* priceText = nullptr;
    platform::Button* button = nullptr;
    platform::Text* buttonText = nullptr;
    platform::Dialog* dialog = nullptr;  // shown when the player cannot afford the pack
    platform::Money price;
    int index = -1;  // the shop item shown; -1 until fillData

    Kind kind() const { return kind_; }
    // Shows shop item i of the kind; an item the shop has no price for is refused with a
    // warning line.
    void fillData(int i);
    void buy();

    // How many items of the kind the shop lists: every chat pack; every emoji pack beyond the
    // free first one, as far as there are prices for them.
    static int itemsOnSale(Kind kind);

protected:
    explicit PackShopItem(Kind kind) : kind_(kind) {}
    virtual void showPreview(int item) = 0;

private:
    bool owns(int item) const;

    Kind kind_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a purchase's answer may outlive the item
};

}  // namespace matchflow

/*
 * Makes one object per pack on sale from the item template and fills it with that pack's index.
 */
#include "matchflow/PackShopList.hpp"

#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace matchflow {

void PackShopList::onStart() {
    const auto shop = platform::cat(match::PackPurchases::kindName(kind), " shop: ");
    if (!parent || !itemTemplate) {
        platform::Log::warn(shop + "no item template or parent; nothing listed");
        return;
    }
    const int items = PackShopItem::itemsOnSale(kind);
    // The count can be -1 when there is no emoji catalogue; the loop then makes nothing.
    for (int i = 0; i < items; ++i) {
        auto& made = device().instantiate(*parent, kind == PackShopItem::Kind::Chat ? "ChatShopItem" : "EmojiShopItem",
                                          itemTemplate);
        made.setLocalScale({1, 1, 1});
        auto* item = made.getInChildren<PackShopItem>(true);
        // Every object comes from the same template, so the first mismatch ends the whole listing.
        if (!item || item->kind() != kind) {
            platform::Log::warn(shop + "the item template has no item of this kind");
            return;
        }
        // A dialog the template set itself is kept.
        if (!item->dialog) item->dialog = dialog;
        item->fillData(i);
    }
}

}  // namespace matchflow

/*
 * On start, works out how many emoji packs can be sold and builds an item for each under the
 * parent, handing every controller its index. It stops at the first item without a controller.
 */
#include "matchflow/AddEmojiBubbles.hpp"

#include <algorithm>

#include "match/StaticStrings.hpp"
#include "matchflow/EmojiShopController.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace matchflow {

void AddEmojiBubbles::onStart() {
    if (!parent || !itemTemplate) {
        platform::Log::warn("emoji shop: no item template or parent; nothing listed");
        return;
    }
    const auto* shared = StaticGameVariablesController::find();
    const int packs = shared ? shared->packsCount : 0;
    // Every pack but the free first one, as far as there are prices for them.
    const int items = std::min(packs - 1, static_cast<int>(match::StaticStrings::emojisPrices.size()));
    for (int i = 0; i < items; ++i) {
        auto& made = device().instantiate(*parent, "EmojiShopItem", itemTemplate);
        made.setLocalScale({1, 1, 1});
        auto* item = made.getInChildren<EmojiShopController>(true);
        if (!item) {
            platform::Log::warn("emoji shop: the item template has no EmojiShopController");
            return;
        }
        if (!item->dialog) item->dialog = dialog;
        item->fillData(i);
    }
}

}  // namespace matchflow

/*
 * On start, builds one shop item for each entry of chatNames under the parent, and stops at the
 * first item that lacks its controller, since the same template builds them all.
 */
#include "matchflow/AddChatBubbles.hpp"

#include "match/StaticStrings.hpp"
#include "matchflow/ChatShopController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace matchflow {

void AddChatBubbles::onStart() {
    if (!parent || !itemTemplate) {
        platform::Log::warn("chat shop: no item template or parent; nothing listed");
        return;
    }
    for (int c = 0; c < static_cast<int>(match::StaticStrings::chatNames.size()); ++c) {
        auto& made = device().instantiate(*parent, "ChatShopItem", itemTemplate);
        made.setLocalScale({1, 1, 1});
        auto* item = made.getInChildren<ChatShopController>(true);
        if (!item) {
            platform::Log::warn("chat shop: the item template has no ChatShopController");
            return;
        }
        // A dialog the template brought itself is kept; the shared one only fills a gap.
        if (!item->dialog) item->dialog = dialog;
        item->fillData(c);
    }
}

}  // namespace matchflow

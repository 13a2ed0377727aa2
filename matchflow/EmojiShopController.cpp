/*
 * Fills a shop item with one preview object per emoji of its pack, cut from the shared emoji list,
 * where packs lie end to end.
 */
#include "matchflow/EmojiShopController.hpp"

#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace matchflow {

void EmojiShopController::showPreview(int item) {
    const int pack = item + 1;
    const auto* shared = StaticGameVariablesController::find();
    if (!shared) {
        platform::Log::warn("emoji shop: no StaticGameVariablesContainer; no preview");
        return;
    }
    if (!parent || !emojiTemplate) return;
    for (int e = 0; e < shared->emojiPerPack; ++e) {
        // With 12 emoji a pack, item 0 is pack 1 and shows sprites 12 to 23.
        const auto sprite = static_cast<std::size_t>(pack) * static_cast<std::size_t>(shared->emojiPerPack) +
                            static_cast<std::size_t>(e);
        // Sprite numbers only rise, so the first one missing ends the preview with a single
        // warning; those already made stay.
        if (sprite >= shared->emoji.size()) {
            platform::Log::warn(platform::cat("emoji shop: emoji ", sprite, " has no image"));
            return;
        }
        auto& made = device().instantiate(*parent, "EmojiPreview", emojiTemplate);
        made.setLocalScale({1, 1, 1});
        if (auto* image = made.getInChildren<platform::Image>(true)) image->sprite = shared->emoji[sprite];
    }
}

}  // namespace matchflow

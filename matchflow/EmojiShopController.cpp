/*
 * Fills one shop item with an emoji pack's price and image previews, then sells the pack. fillData
 * stores the index and price that buyEmoji relies on, so it must run first. Previews take their
 * images from the shared game variables; without those the item still shows its price and can be
 * bought.
 */
#include "matchflow/EmojiShopController.hpp"

#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/PackShop.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace matchflow {

using match::MyPlayerData;
using match::StaticStrings;

void EmojiShopController::fillData(int i) {
    if (i < 0 || i >= static_cast<int>(StaticStrings::emojisPrices.size())) {
        platform::Log::warn(platform::cat("emoji shop: there is no emoji pack ", i));
        return;
    }
    index = i;
    price = StaticStrings::emojisPrices[i];
    PackShop::setText(priceText, PackShop::priceLabel(price));
    // Images are counted with the free pack included, so item 0 previews pack 1.
    addPreviews(i + 1);
    if (MyPlayerData::ownsPack(match::GameManager::Instance().myPlayerData.GetEmoji(), i))
        PackShop::markOwned(button, buttonText);
}

void EmojiShopController::addPreviews(int pack) {
    const auto* shared = StaticGameVariablesController::find();
    if (!shared) {
        platform::Log::warn("emoji shop: no StaticGameVariablesContainer; no preview");
        return;
    }
    if (!parent || !emojiTemplate) return;
    for (int e = 0; e < shared->emojiPerPack; ++e) {
        // With 12 emoji per pack, pack 1 starts at image 12 and its last preview is image 23.
        const auto sprite = static_cast<std::size_t>(pack) * static_cast<std::size_t>(shared->emojiPerPack) +
                            static_cast<std::size_t>(e);
        // Later images of the pack have higher numbers, so the loop ends here; previews already
        // made stay.
        if (sprite >= shared->emoji.size()) {
            platform::Log::warn(platform::cat("emoji shop: emoji ", sprite, " has no image"));
            return;
        }
        auto& made = device().instantiate(*parent, "EmojiPreview", emojiTemplate);
        made.setLocalScale({1, 1, 1});
        if (auto* image = made.getInChildren<platform::Image>(true)) image->sprite = shared->emoji[sprite];
    }
}

void EmojiShopController::buyEmoji() {
    if (index < 0) {
        platform::Log::warn("emoji shop: buying before the item was filled");
        return;
    }
    // Ownership and purchase use the shop item's number, not the image pack's: item 0 is recorded
    // as 0.
    if (MyPlayerData::ownsPack(match::GameManager::Instance().myPlayerData.GetEmoji(), index)) return;
    const int pack = index;
    PackShop::buy(match::PackPurchases::Kind::Emoji, pack, price, {button, buttonText, dialog}, alive_,
                  [pack] { MyPlayerData::UpdateBoughtEmojis(pack); });
}

}  // namespace matchflow

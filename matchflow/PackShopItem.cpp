/*
 * Fills one shop item and buys its pack. The kind picks the price table, the owned list and the
 * way a bought pack is recorded; the rest is the same for chat and emoji. fillData has to run
 * before buy, because it sets the index and the price that buy passes on.
 */
#include "matchflow/PackShopItem.hpp"

#include <algorithm>
#include <span>

#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/PackShop.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Log.hpp"

namespace matchflow {

using match::MyPlayerData;
using match::StaticStrings;

namespace {
std::span<const platform::Money> pricesOf(PackShopItem::Kind kind) {
    if (kind == PackShopItem::Kind::Chat) return StaticStrings::chatPrices;
    return StaticStrings::emojisPrices;
}
}  // namespace

int PackShopItem::itemsOnSale(Kind kind) {
    if (kind == Kind::Chat) return static_cast<int>(StaticStrings::chatNames.size());
    const auto* shared = StaticGameVariablesController::find();
    const int packs = shared ? shared->packsCount : 0;
    // The first emoji pack is not sold, so 6 packs give at most 5 items. Without a catalogue the
    // answer is -1, which a counting loop takes as nothing to list.
    return std::min(packs - 1, static_cast<int>(StaticStrings::emojisPrices.size()));
}

void PackShopItem::fillData(int i) {
    const auto& prices = pricesOf(kind_);
    // A refused index leaves the item as it was, so one that was never filled keeps index -1 and
    // buy refuses it too.
    if (i < 0 || i >= static_cast<int>(prices.size())) {
        platform::Log::warn(platform::cat(match::PackPurchases::kindName(kind_), " shop: there is no ",
                                          match::PackPurchases::kindName(kind_), " pack ", i));
        return;
    }
    index = i;
    price = prices[static_cast<std::size_t>(i)];
    PackShop::setText(priceText, PackShop::priceLabel(price));
    showPreview(i);
    if (owns(i)) PackShop::markOwned(button, buttonText);
}

bool PackShopItem::owns(int item) const {
    const auto& data = match::GameManager::Instance().myPlayerData;
    return MyPlayerData::ownsPack(kind_ == Kind::Chat ? data.GetChats() : data.GetEmoji(), item);
}

void PackShopItem::buy() {
    if (index < 0) {
        platform::Log::warn(
            platform::cat(match::PackPurchases::kindName(kind_), " shop: buying before the item was filled"));
        return;
    }
    if (owns(index)) return;
    // The callback gets copies and never `this`, since the answer may come after the item is
    // destroyed.
    const int item = index;
    const Kind kind = kind_;
    PackShop::buy(kind, item, price, {button, buttonText, dialog}, alive_, [kind, item] {
        if (kind == Kind::Chat) {
            MyPlayerData::updateBoughtChats(item);
        } else {
            MyPlayerData::UpdateBoughtEmojis(item);
        }
    });
}

}  // namespace matchflow

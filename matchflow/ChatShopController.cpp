/*
 * Fills one shop item with a chat pack's price, name and sample texts, then sells that pack.
 * fillData has to come first: it stores the index and price that buyChat later hands to
 * PackShop::buy. Ownership is read from the player's record both when filling and when buying.
 */
#include "matchflow/ChatShopController.hpp"

#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/PackShop.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace matchflow {

using match::MyPlayerData;
using match::StaticStrings;

void ChatShopController::fillData(int i) {
    // A rejected index changes nothing, so an item never filled keeps index -1 and buyChat refuses
    // it.
    if (i < 0 || i >= static_cast<int>(StaticStrings::chatPrices.size())) {
        platform::Log::warn(platform::cat("chat shop: there is no chat pack ", i));
        return;
    }
    index = i;
    price = StaticStrings::chatPrices[i];
    PackShop::setText(priceText, PackShop::priceLabel(price));
    PackShop::setText(chatName, std::string(StaticStrings::chatNames[i]));
    showPreview(i);
    const auto owned = match::GameManager::Instance().myPlayerData.GetChats();
    if (!owned.empty() && MyPlayerData::ownsPack(owned, i)) PackShop::markOwned(button, buttonText);
}

void ChatShopController::showPreview(int pack) {
    const auto& texts = StaticStrings::chatMessagesExtended[pack];
    for (std::size_t b = 0; b < bubbles.size(); ++b) {
        auto* bubble = bubbles[b];
        if (!bubble) continue;
        // Bubbles beyond the pack's texts are hidden: with 8 bubbles and 6 texts, bubbles 6 and 7
        // go.
        const bool used = b < texts.size();
        bubble->setActive(used);
        if (!used) continue;
        if (auto* first = bubble->childAt(0))
            if (auto* label = first->get<platform::Text>()) label->text = std::string(texts[b]);
    }
}

bool ChatShopController::filled() const {
    if (index >= 0) return true;
    platform::Log::warn("chat shop: buying before the item was filled");
    return false;
}

void ChatShopController::buyChat() {
    if (!filled()) return;
    if (MyPlayerData::ownsPack(match::GameManager::Instance().myPlayerData.GetChats(), index)) return;
    // The callback captures this copy, not the controller, so it can run after the item is gone.
    const int pack = index;
    PackShop::buy(match::PackPurchases::Kind::Chat, pack, price, {button, buttonText, dialog}, alive_,
                  [pack] { MyPlayerData::updateBoughtChats(pack); });
}

}  // namespace matchflow

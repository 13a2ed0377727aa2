#include "matchflow/PackShop.hpp"

#include "match/MyPlayerData.hpp"
#include "platform/Button.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace matchflow {

std::string PackShop::priceLabel(platform::Money price) { return price.groupedText(); }

void PackShop::markOwned(platform::Button* button, platform::Text* buttonText) {
    if (button) button->interactable = false;
    if (buttonText) buttonText->text = "Owned";
}

void PackShop::setText(platform::SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->getInChildren<platform::Text>(true)) label->text = text;
}

bool PackShop::buy(platform::Money price, platform::SceneObject* notEnoughCoinsDialog, const std::function<void()>& recordPack) {
    if (match::MyPlayerData::GetCoins() < price) {
        platform::Log::info(platform::cat("not enough coins for a pack of ", price));
        if (notEnoughCoinsDialog) notEnoughCoinsDialog->setActive(true);
        return false;
    }
    match::MyPlayerData::addCoinsRequest(-price);
    recordPack();
    return true;
}

}  // namespace matchflow

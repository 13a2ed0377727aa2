#include "matchflow/PackShop.hpp"

#include "match/MyPlayerData.hpp"
#include "platform/Button.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace matchflow {

std::string PackShop::priceLabel(int price) {
    const std::string digits = std::to_string(price < 0 ? -static_cast<long long>(price) : price);
    std::string out = price < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

void PackShop::markOwned(platform::Button* button, platform::Text* buttonText) {
    if (button) button->interactable = false;
    if (buttonText) buttonText->text = "Owned";
}

void PackShop::setText(platform::SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->getInChildren<platform::Text>(true)) label->text = text;
}

bool PackShop::buy(int price, platform::SceneObject* notEnoughCoinsDialog, const std::function<void()>& recordPack) {
    if (match::MyPlayerData::GetCoins() < static_cast<float>(price)) {
        platform::Log::info(platform::cat("not enough coins for a pack of ", price));
        if (notEnoughCoinsDialog) notEnoughCoinsDialog->setActive(true);
        return false;
    }
    match::MyPlayerData::addCoinsRequest(-price);
    recordPack();
    return true;
}

}  // namespace matchflow

/*
 * Carries a shop item's purchase from the press to the answer: it formats the price, asks the
 * device's pack purchases for the pack and turns the answer into the owned state or an error
 * dialog. The button goes off before the request, stays off once the pack is bought and comes back
 * on after a refusal.
 */
#include "matchflow/PackShop.hpp"

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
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

void PackShop::buy(match::PackPurchases::Kind kind, int index, platform::Money price, const ItemWidgets& item,
                   std::weak_ptr<void> alive, std::function<void()> recordPack) {
    if (item.button) item.button->interactable = false;  // one purchase at a time
    auto& purchases = platform::Device::current().service<match::PackPurchases>();
    purchases.buy(kind, index, price,
                  [item, alive = std::move(alive), recordPack = std::move(recordPack)](const auto& answer) {
                      // Runs ahead of the `alive` check, because a bought pack has to be recorded
                      // even if the shop has closed meanwhile. `recordPack` must therefore not
                      // depend on the shop's widgets.
                      if (answer.bought) recordPack();
                      if (alive.expired()) return;
                      if (answer.bought) return markOwned(item.button, item.buttonText);
                      if (item.button) item.button->interactable = true;
                      if (item.dialog) item.dialog->show(answer.message, platform::Dialog::Tone::Error);
                  });
}

}  // namespace matchflow

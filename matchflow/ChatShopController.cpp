/*
 * Shows one chat pack's name and texts in its shop item, writing text b into bubble b; the pack
 * number indexes both tables directly, so it must be a valid pack.
 */
#include "matchflow/ChatShopController.hpp"

#include "match/StaticStrings.hpp"
#include "matchflow/PackShop.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace matchflow {

using match::StaticStrings;

void ChatShopController::showPreview(int pack) {
    PackShop::setText(chatName, std::string(StaticStrings::chatNames[static_cast<std::size_t>(pack)]));
    const auto& texts = StaticStrings::chatMessagesExtended[static_cast<std::size_t>(pack)];
    for (std::size_t b = 0; b < bubbles.size(); ++b) {
        auto* bubble = bubbles[b];
        if (!bubble) continue;
        // Bubbles past the pack's last text are hidden: with six texts, bubble 6 goes inactive.
        const bool used = b < texts.size();
        bubble->setActive(used);
        if (!used) continue;
        if (auto* first = bubble->childAt(0))
            if (auto* label = first->get<platform::Text>()) label->text = std::string(texts[b]);
    }
}

}  // namespace matchflow

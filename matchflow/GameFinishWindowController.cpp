#include "matchflow/GameFinishWindowController.hpp"

#include "match/GameManager.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

namespace {
using platform::setText;
using platform::show;
}  // namespace

void GameFinishWindowController::onStart() {
    for (auto* a : AvatarsMain) show(a, false);
}

void GameFinishWindowController::fillSlot(int slot, const match::PlayerObject& seat) {
    show(AvatarsMain[slot], true);
    platform::setSprite(AvatarsImage[slot], seat.avatar);
    setText(Names[slot], seat.name);
    if (seat.id == match::GameManager::Instance().localPlayerId) show(Backgrounds[slot], true);
}

void GameFinishWindowController::showWindow(const std::vector<match::PlayerObject*>& playersFinished,
                                            const std::vector<match::PlayerObject*>& otherPlayers,
                                            float firstPlacePrize, float secondPlacePrize, bool drawn) {
    if (secondPlacePrize == 0 || drawn) show(PrizeMainObjects[1], false);
    if (drawn && playersFinished.empty()) show(PrizeMainObjects[0], false);
    setText(prizeText[0], platform::cat(firstPlacePrize));
    setText(prizeText[1], platform::cat(secondPlacePrize));
    show(Window, true);
    int slot = 0;
    for (const auto* seat : playersFinished) {
        if (slot >= kSlots) break;
        fillSlot(slot++, *seat);
    }
    for (const auto* seat : otherPlayers) {
        if (slot >= kSlots) break;
        if (slot == 1) show(PrizeMainObjects[1], false);  // nobody took the second place
        fillSlot(slot, *seat);
        if (otherPlayers.size() >= 2 || drawn) show(placeIndicators[slot], false);  // still playing: no placing
        ++slot;
    }
}

}  // namespace matchflow

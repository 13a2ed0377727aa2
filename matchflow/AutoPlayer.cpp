#include "matchflow/AutoPlayer.hpp"

#include <array>

#include "match/GameDiceController.hpp"
#include "match/LudoPawnController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"

namespace matchflow {

platform::Button* AutoPlayer::opportunity(bool choose) {
    // Asked every frame: the scene's controller (which outlives the player, who lives in the
    // game scene) is looked up once.
    if (!gui_) gui_ = device().findComponent<GameGUIController>();
    auto* gui = gui_;
    if (!gui || gui->FinishWindowActive) return nullptr;
    match::PlayerObject* seat = gui->seatAt(gui->currentPlayerIndex);
    auto* dice = seat ? seat->diceController() : nullptr;
    if (!dice || !dice->isMyDice) return nullptr;  // not a person of this phone
    if (dice->button && dice->button->canBeTapped()) return dice->button;
    // Asked every frame: the tappable pawns are gathered without allocating.
    std::array<platform::Button*, 4> pawns{};
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (auto* p = seat->pawn(i))
            if (auto* b = p->button(); b && b->canBeTapped()) pawns[count++] = b;
    if (count == 0) return nullptr;
    return choose ? pawns[random_.range(0, count)] : pawns.front();
}

void AutoPlayer::onUpdate() {
    // The think time is a delayed call, so virtual time can jump straight to it.
    if (!enabledPlay || thinking_ || !opportunity(false)) return;
    thinking_ = true;
    invoke("think", random_.range(static_cast<float>(thinkMin_), static_cast<float>(thinkMax_)), [this] {
        thinking_ = false;
        if (auto* tap = opportunity(true)) tap->tap();
    });
}

}  // namespace matchflow

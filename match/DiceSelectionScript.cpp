/*
 * Finds the device's dice catalogue and names each skin's roll animation.
 */
#include "match/DiceSelectionScript.hpp"

#include "platform/Device.hpp"

namespace match {

DiceSelectionScript* DiceSelectionScript::instance() {
    return platform::Device::current().findComponent<DiceSelectionScript>(true);
}

std::string DiceSelectionScript::animationState(int skin) {
    // Skins count from 0, so skin 1 gives "D2".
    return skin <= 0 ? "RollDiceAnimation" : "D" + std::to_string(skin + 1);
}

}  // namespace match

#pragma once
// The catalogue of dice looks: five skins of six faces and a resting picture each.
#include <array>
#include <string>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace match {

class DiceSelectionScript : public platform::Component {
public:
    static constexpr int kSkins = 5;
    using Faces = std::array<platform::Sprite, 6>;

    std::array<Faces, kSkins> skins{};               // Dice1 .. Dice5
    std::array<platform::Sprite, kSkins> resting{};  // D1 .. D5

    // The current device's catalogue, or nullptr when the scene has none.
    static DiceSelectionScript* instance();
    // Animation state of a skin: "RollDiceAnimation" for the first, "D2".."D5" after.
    static std::string animationState(int skin);
};

}  // namespace match

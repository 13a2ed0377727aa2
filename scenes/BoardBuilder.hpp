#pragma once
// Builds the match board: squares, pawns, dice, turn clocks and home locks for four
// corners, wired to the match engine's components. Corner c's pawns walk the path that
// enters at track square 13 * c.
#include <array>
#include <vector>

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

namespace match {
class GameDiceController;
class LudoGameController;
class LudoPathObjectController;
class LudoPawnController;
class UpdatePlayerTimer;
}  // namespace match

namespace scenes {

struct BoardScene {
    static constexpr int kCorners = 4;
    platform::SceneObject* root = nullptr;
    match::LudoGameController* board = nullptr;
    std::vector<match::LudoPathObjectController*> track;  // 52 squares
    std::array<std::vector<match::LudoPathObjectController*>, kCorners> paths;
    std::array<std::array<match::LudoPawnController*, 4>, kCorners> pawns{};
    std::array<match::GameDiceController*, kCorners> dice{};
    std::array<match::UpdatePlayerTimer*, kCorners> clocks{};
    std::array<platform::SceneObject*, kCorners> homeLocks{};
};

class BoardBuilder {
public:
    // Builds under `parent`; call inside Device::build so everything goes live together.
    // `localCorner` is the corner whose pawns and clock belong to this phone's player.
    static BoardScene build(platform::Device& device, platform::SceneObject& parent, int localCorner = 0);
};

}  // namespace scenes

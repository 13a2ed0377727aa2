#pragma once
// The game scene: the board, the seats' avatars and chat bubbles at the four corners, the
// prize bar, the chat window, the results window and the match controller.
#include "scenes/BoardBuilder.hpp"

namespace platform {
class Device;
}
namespace matchflow {
class GameGUIController;
class RoomPresence;
}  // namespace matchflow

namespace scenes {

struct GameScene {
    BoardScene board;
    matchflow::GameGUIController* controller = nullptr;
    matchflow::RoomPresence* presence = nullptr;
};

class GameSceneBuilder {
public:
    static constexpr const char* kName = "GameScene";
    static constexpr int kBuildIndex = 2;
    // Builds the scene into the device (call as a scene builder: inside Device::build).
    static GameScene build(platform::Device& device);
    // Registers every scene the game has so far with the device.
    static void registerScenes(platform::Device& device);
};

}  // namespace scenes

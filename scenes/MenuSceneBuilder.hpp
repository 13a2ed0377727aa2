#pragma once
// The menu scene until the full menus exist: the player's record (name, e-mail, balance,
// totals, profile picture and documents), a match against the computer and a logout.
namespace platform {
class Device;
}

namespace shell {
class MenuScreen;
}

namespace scenes {

class MenuSceneBuilder {
public:
    static constexpr const char* kName = "MenuScene";
    static constexpr int kBuildIndex = 1;
    static constexpr const char* kRoot = "MenuScene";

    static shell::MenuScreen& build(platform::Device& device);
    static void registerScene(platform::Device& device);
};

}  // namespace scenes

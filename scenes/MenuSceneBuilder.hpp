#pragma once
// The menu scene: the top bar with the player's picture, name, code and coins; the game's
// name; the match buttons, player count and colour; a grid of the account, wallet and
// information buttons; the table selection; and the panels and the dialog they open.
namespace platform {
class Device;
class SceneObject;
}  // namespace platform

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

private:
    static void buildTopBar(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildMenu(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildButtonGrid(platform::SceneObject& menu, shell::MenuScreen& screen);
    static void buildTables(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildProfile(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildStatistics(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildStore(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildNotifications(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildDiceSelection(platform::SceneObject& root, shell::MenuScreen& screen);
};

}  // namespace scenes

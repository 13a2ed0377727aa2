#pragma once
// The menu's panels about the player and the game: the settings window, the board themes
// the profile editor (name and avatar), the identity documents and the picture chooser.
namespace backend {
class APIManager;
}
namespace platform {
class SceneObject;
}

namespace shell {
class MenuScreen;
}

namespace scenes {

class ProfilePanelsBuilder {
public:
    static void build(platform::SceneObject& root, shell::MenuScreen& screen);
    // The profile editor as a hidden panel of `root` (the menu's, and the match's from its
    // player-information window); answers the panel. The choice is saved on the account server
    // through `api` (absent: it is kept on the phone alone).
    static platform::SceneObject& buildProfileEditor(platform::SceneObject& root, backend::APIManager* api);

private:
    static void buildSettings(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildThemes(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildKyc(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildFileChooser(platform::SceneObject& root);
};

}  // namespace scenes

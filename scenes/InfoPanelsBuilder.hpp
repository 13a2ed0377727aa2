#pragma once
// The menu's panels about the game: the in-game about page, the list of other games, and the
// game's own stand-in for a rewarded video.
namespace platform {
class SceneObject;
}
namespace shell {
class MenuScreen;
}

namespace scenes {

class InfoPanelsBuilder {
public:
    static void build(platform::SceneObject& root, shell::MenuScreen& screen);

private:
    static void buildAbout(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildGameList(platform::SceneObject& root, shell::MenuScreen& screen);
    static void buildHouseVideo(platform::SceneObject& root, shell::MenuScreen& screen);
};

}  // namespace scenes

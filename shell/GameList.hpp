#pragma once
// The list of the studio's other games: asked from the site when the panel first opens, one
// entry per element of the answer's "result" (its "game_name" and "game_image"), made in
// order, each after the previous entry's picture has arrived. With no list the note says so.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Task.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

class GameList : public platform::Component {
public:
    struct Entry {
        platform::Text* name = nullptr;
        platform::Image* picture = nullptr;
    };
    struct Game {
        std::string name;
        std::string image;  // a picture's URL
    };
    static constexpr std::size_t kMostGames = 30;

    // Set by the scene.
    backend::APIManager* api = nullptr;
    platform::SceneObject* content = nullptr;
    platform::Text* note = nullptr;
    std::function<Entry(platform::SceneObject& content, int position)> makeEntry;

    // The games an answer lists (at most kMostGames, nameless ones left out); nothing for an answer that is not a list.
    static std::vector<Game> gamesIn(std::string_view answer);
    bool loaded() const { return loaded_; }

protected:
    void onEnable() override;

private:
    platform::Task load();
    bool loaded_ = false;
};

}  // namespace shell

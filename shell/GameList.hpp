#pragma once
// The list of the studio's other games: asked from the server when the panel first opens, one
// entry per element of the answer's "result" (its "game_name" and "game_image"), made in
// order, each after the previous entry's picture has arrived. The note says when there are
// none, when the server could not be reached (the next opening asks again) and when its
// answer could not be read.
#include <functional>
#include <memory>
#include <optional>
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

    static constexpr std::string_view kNoGames = "No other games to show right now.";
    static constexpr std::string_view kUnreachable = "The games could not be loaded. Try again later.";
    static constexpr std::string_view kUnreadable = "The list of games could not be read.";

    // The games an answer lists (at most kMostGames, nameless ones left out); nothing for an
    // answer that holds no "result" list.
    static std::optional<std::vector<Game>> gamesIn(std::string_view answer);
    bool loaded() const { return loaded_; }

protected:
    void onEnable() override;

private:
    platform::Task load();
    bool loaded_ = false;
};

}  // namespace shell

#pragma once
// The panel that shows a web page inside the game: the page viewer's text, links and form
// buttons laid out as rows of native widgets, its address beneath. Whoever opens it watches
// the addresses it loads.
#include <functional>
#include <string>

#include "platform/Component.hpp"

namespace platform {
class PageViewer;
struct PageBlock;
class ScrollView;
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

class PagePanel : public platform::Component {
public:
    using Watcher = std::function<void(const std::string& url)>;
    // Makes the row for one block at `y` under `parent`; a link or button row calls `action`.
    using RowMaker =
        std::function<platform::SceneObject&(platform::SceneObject& parent, int index, float y,
                                             const platform::PageBlock& block, std::function<void()> action)>;
    static constexpr float kRowStep = 120;

    // Set by the scene.
    platform::PageViewer* viewer = nullptr;
    platform::SceneObject* content = nullptr;
    platform::ScrollView* scroll = nullptr;
    platform::Text* title = nullptr;
    platform::Text* address = nullptr;
    platform::Text* status = nullptr;
    RowMaker makeRow;

    void open(const std::string& url, Watcher watcher);
    void close();
    bool isOpen() const;

protected:
    void onCreate() override;

private:
    void redraw();
    Watcher watcher_;
};

}  // namespace shell

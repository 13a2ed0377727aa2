/*
 * Shows a viewer's page as rows of widgets and passes each loaded address to whoever opened the
 * panel. The viewer's callbacks drive it: a change redraws the rows, and a row's action sends the
 * viewer on to the next page.
 */
#include "shell/PagePanel.hpp"

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/PageViewer.hpp"

namespace shell {

void PagePanel::onCreate() {
    if (!viewer) return;
    viewer->onChanged = [this] { redraw(); };
    viewer->onPageLoaded = [this](const std::string& url) {
        // Where the page is, without its query: the player's details stay off the screen.
        platform::setText(address, url.substr(0, url.find('?')));
        // The watcher may close this panel, which forgets it: call a copy.
        if (auto watcher = watcher_) watcher(url);
    };
}

// The watcher is stored before loading starts, so that even the first page is reported to it.
void PagePanel::open(const std::string& url, Watcher watcher) {
    watcher_ = std::move(watcher);
    platform::show(&object(), true);
    if (viewer) viewer->load(url);
}

void PagePanel::close() {
    watcher_ = nullptr;
    if (viewer) viewer->close();
    platform::show(&object(), false);
}

bool PagePanel::isOpen() const { return object().activeSelf(); }

void PagePanel::redraw() {
    if (!viewer || !content) return;
    while (!content->children().empty()) device().destroyImmediate(*content->children().back());
    const auto& page = viewer->page();
    platform::setText(title, page.title);
    platform::setText(status, viewer->loading() ? "Loading..." : viewer->error());
    // While a page loads or after an error the old rows are already gone, and only the title and
    // status are shown.
    if (viewer->loading() || !viewer->error().empty() || !makeRow) return;
    for (std::size_t i = 0; i < page.blocks.size(); ++i) {
        // Actions copy the block, since the viewer's page may change while the row still exists.
        // Rows go downwards: block 3 sits at -360.
        const auto& block = page.blocks[i];
        std::function<void()> action;
        if (block.kind == platform::PageBlock::Kind::Link) action = [this, block] { viewer->follow(block); };
        if (block.kind == platform::PageBlock::Kind::Button) action = [this, block] { viewer->submit(block); };
        makeRow(*content, static_cast<int>(i), -kRowStep * static_cast<float>(i), block, std::move(action));
    }
    if (scroll) scroll->fitContent();
}

}  // namespace shell

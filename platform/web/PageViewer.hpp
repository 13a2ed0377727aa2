#pragma once
// The in-game page viewer's core: loads a page over the client's own HTTP layer, keeps it read
// as a PageDocument, follows its links and submits its forms, and reports the address of every
// page it finished loading (the wallet watches those for the payment's end). How the page is
// shown is a view's concern; this only says when it changed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Task.hpp"
#include "platform/web/PageDocument.hpp"

namespace platform {

class WebRequest;

class PageViewer : public Component {
public:
    // How a request leaves: the game's sender, which adds the session for its own servers.
    std::function<void(const std::shared_ptr<WebRequest>&)> send;
    // Each page finished loading, by its address (a form's action for a post).
    std::function<void(const std::string& url)> onPageLoaded;
    // The page shown changed (loading, loaded or failed).
    std::function<void()> onChanged;

    void load(const std::string& url);
    void follow(const PageBlock& link);
    void submit(const PageBlock& button);
    // Forgets the page and any load on its way.
    void close();

    const PageDocument& page() const { return page_; }
    const std::string& url() const { return url_; }
    bool loading() const { return loading_; }
    // Why the last load failed; empty after a good one.
    const std::string& error() const { return error_; }
    // Every address loaded since the viewer was made, in order.
    const std::vector<std::string>& loaded() const { return loaded_; }

private:
    void start(std::shared_ptr<WebRequest> request, std::string reportedUrl);
    Task awaitPage(std::shared_ptr<WebRequest> request, std::string reportedUrl);
    void changed();

    PageDocument page_;
    std::string url_;
    std::string error_;
    bool loading_ = false;
    std::vector<std::string> loaded_;
};

}  // namespace platform

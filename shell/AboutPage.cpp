#include "shell/AboutPage.hpp"

#include "backend/APIManager.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

std::optional<std::string> AboutPage::descriptionIn(std::string_view answer) {
    const auto json = backend::JsonAnswer::parse(answer);
    if (!json) return std::nullopt;
    std::optional<std::string> text;
    for (std::size_t i = 0, n = json->count("result"); i < n; ++i)
        if (auto t = json->element("result", i, "about_us"); t && !t->empty()) text = std::move(t);
    return text;
}

// Asked again at each opening; a failed answer leaves the text as it was.
void AboutPage::onEnable() {
    if (sent_ || !api) return;
    sent_ = platform::WebRequest::get(api->settings.url(backend::Server::Site, backend::BackendPaths::aboutText));
    backend::RequestSender::send(device(), api->settings, sent_);
}

void AboutPage::onUpdate() {
    if (!sent_ || !sent_->done()) return;
    const auto request = std::move(sent_);
    sent_ = nullptr;
    if (request->failed()) return platform::Log::info("about page: no text from the site; the game's own stays");
    if (auto text = descriptionIn(request->body())) platform::setText(description, *text);
}

}  // namespace shell

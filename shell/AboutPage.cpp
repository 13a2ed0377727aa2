/*
 * Fetches the description and puts it on the page, with sent_ holding the one request on its way.
 * onEnable() sends it, onUpdate() polls it and takes it out once it is done, and descriptionIn()
 * reads the body.
 */
#include "shell/AboutPage.hpp"

#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "platform/Dialog.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

std::optional<std::string> AboutPage::descriptionIn(std::string_view answer) {
    const auto json = backend::JsonAnswer::parse(answer);
    if (!json || !json->hasArray("result")) return std::nullopt;
    std::string text;
    // Missing and empty texts are skipped, so "A", "B", "" gives "B".
    for (std::size_t i = 0, n = json->count("result"); i < n; ++i)
        if (auto t = json->element("result", i, "about_us"); t && !t->empty()) text = std::move(*t);
    return text;
}

// Asked again at each opening; a failed answer leaves the text as it was.
void AboutPage::onEnable() {
    if (sent_ || !api) return;
    sent_ = platform::WebRequest::get(api->settings.screenUrl("about_url"));
    backend::RequestSender::send(device(), api->settings, sent_);
}

void AboutPage::onUpdate() {
    if (!sent_ || !sent_->done()) return;
    // Emptied before the answer is looked at, so that each way out below leaves the next opening
    // free to ask again.
    const auto request = std::move(sent_);
    sent_ = nullptr;
    if (request->status() == 0) {
        platform::Log::info("about page: the server could not be reached; the game's own text stays");
        return platform::Dialog::write(note, kUnreachable, platform::Dialog::Tone::Error);
    }
    const auto text = request->failed() ? std::nullopt : descriptionIn(request->body());
    if (!text) {
        platform::Log::warn(
            platform::cat("about page: an answer that holds no text list (HTTP ", request->status(), ")"));
        return platform::Dialog::write(note, kUnreadable, platform::Dialog::Tone::Error);
    }
    platform::setText(note, "");
    // A list without any text still counts as read: the note is cleared and the description stays.
    if (!text->empty()) platform::setText(description, *text);
}

}  // namespace shell

/*
 * Loads pages one at a time and keeps the last one that arrived. Following a link and submitting a
 * form both end in start, which replaces any wait in progress, and awaitPage then stores the
 * outcome and tells the listeners.
 */
#include "platform/web/PageViewer.hpp"

#include "platform/Log.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace platform {

namespace {
constexpr const char* kUnreachable = "The page could not be loaded. Check your connection and try again.";

// The page's fields go first, then the pressed button's own pair if it has a name.
WebForm formOf(const PageForm& form, const PageBlock& button) {
    WebForm fields;
    for (const auto& [name, value] : form.fields) fields.add(name, value);
    if (!button.name.empty()) fields.add(button.name, button.value);
    return fields;
}
}  // namespace

void PageViewer::load(const std::string& url) {
    if (url.empty()) return;
    start(WebRequest::get(url), url);
}

void PageViewer::follow(const PageBlock& link) {
    if (link.kind == PageBlock::Kind::Link && !link.href.empty()) load(link.href);
}

void PageViewer::submit(const PageBlock& button) {
    // The index is checked against the current page, as the block comes from the caller.
    if (button.kind != PageBlock::Kind::Button || button.form < 0 ||
        button.form >= static_cast<int>(page_.forms.size()))
        return;
    const auto& form = page_.forms[static_cast<std::size_t>(button.form)];
    const auto fields = formOf(form, button);
    if (form.post) return start(WebRequest::post(form.action, fields), form.action);
    const auto query = fields.encoded();
    // The form's fields replace a query already in the action: "/pay?x=1" with a=2 becomes
    // "/pay?a=2".
    const auto base = form.action.substr(0, form.action.find('?'));
    load(query.empty() ? base : base + "?" + query);
}

void PageViewer::close() {
    // Stopped first, so a load on its way can't fill the page again. The list of loaded addresses
    // is kept, and onChanged is not called.
    stopAllSequences();
    loading_ = false;
    page_ = {};
    url_.clear();
    error_.clear();
}

void PageViewer::start(std::shared_ptr<WebRequest> request, std::string reportedUrl) {
    // One page at a time: a tap while a page loads replaces that load.
    stopAllSequences();
    loading_ = true;
    error_.clear();
    if (send)
        send(request);
    else
        request->finish(0, {}, "no way to send");
    changed();
    startSequence(awaitPage(std::move(request), std::move(reportedUrl)));
}

Task PageViewer::awaitPage(std::shared_ptr<WebRequest> request, std::string reportedUrl) {
    // The coroutine's own parameter keeps the request alive during the wait, so the reference
    // stays valid.
    co_await until([&request] { return request->done(); });
    loading_ = false;
    if (request->failed()) {
        Log::info(cat("page viewer: ", request->urlForLog(), " failed: ", request->error()));
        // The previous page and address remain; only the error is new.
        error_ = kUnreachable;
        changed();
        co_return;
    }
    page_ = PageDocument::parse(request->body(), reportedUrl);
    url_ = reportedUrl;
    loaded_.push_back(reportedUrl);
    changed();
    // Called last, when page, address and list already agree.
    if (onPageLoaded) onPageLoaded(reportedUrl);
}

void PageViewer::changed() {
    if (onChanged) onChanged();
}

}  // namespace platform

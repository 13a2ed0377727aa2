/*
 * Makes requests of three kinds and records how each one ended; a form is encoded when its request
 * is made, so fields added later do not reach it.
 */
#include "platform/web/WebRequest.hpp"

#include <utility>

namespace platform {

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    return std::make_shared<WebRequest>(Kind::Get, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, const WebForm& form) {
    return std::make_shared<WebRequest>(Kind::FormPost, std::move(url), form.encoded());
}

std::shared_ptr<WebRequest> WebRequest::picture(std::string url) {
    return std::make_shared<WebRequest>(Kind::Picture, std::move(url));
}

WebRequest::WebRequest(Kind kind, std::string url, std::string formBody)
    : kind_(kind), url_(std::move(url)), formBody_(std::move(formBody)) {}

std::string WebRequest::urlForLog() const {
    // A URL ending in "list?user=7" is cut to "list?..."; one without a '?' is returned whole.
    const auto query = url_.find('?');
    if (query == std::string::npos) return url_;
    return url_.substr(0, query) + "?...";
}

void WebRequest::finish(long status, std::string body, std::string error) {
    // The first outcome stands: a second call leaves status, body and error as they were.
    if (done_) return;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
    done_ = true;
}

}  // namespace platform

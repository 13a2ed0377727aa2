#pragma once
// One HTTP request and, once its transfer has ended, its answer.
//
//   auto request = WebRequest::post(url, WebForm().add("user_id", uid));
//   WebClient::of(device()).send(request);
//   co_await until([&] { return request->done(); });
//
// Capture by reference in that wait: GCC 12 destroys a by-value capture of the temporary
// lambda twice inside a co_await expression, which frees the request under the sequence.
//   if (request->failed()) ...; else read request->body();
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/WebForm.hpp"

namespace platform {

class WebRequest {
public:
    enum class Kind {
        Get,       // the URL alone
        FormPost,  // a URL-encoded form body
        Picture,   // a GET whose answer must be a PNG or JPEG picture
    };

    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> post(std::string url, const WebForm& form);
    static std::shared_ptr<WebRequest> picture(std::string url);

    explicit WebRequest(Kind kind, std::string url, std::string formBody = {});

    // Sent as "Authorization: Bearer <token>"; never written to the log.
    void setBearerToken(std::string token) { bearerToken_ = std::move(token); }
    // Longest time the whole transfer may take before it fails.
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    const std::string& formBody() const { return formBody_; }
    const std::string& bearerToken() const { return bearerToken_; }
    double timeoutSeconds() const { return timeoutSeconds_; }
    std::string_view method() const { return kind_ == Kind::FormPost ? "POST" : "GET"; }
    // The URL without its query, for log lines: queries may carry passwords.
    std::string urlForLog() const;

    // The transfer has ended, well or not.
    bool done() const { return done_; }
    // The transfer ended with an error (no connection, timeout, HTTP error status, not a picture).
    bool failed() const { return done_ && !error_.empty(); }
    // HTTP status, 0 when no answer arrived.
    long status() const { return status_; }
    // Answer text, or the picture's bytes.
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }

    // Ends the transfer; the client calls it, and so do tests that fake an answer.
    void finish(long status, std::string body, std::string error);

private:
    Kind kind_;
    std::string url_;
    std::string formBody_;
    std::string bearerToken_;
    double timeoutSeconds_ = 15.0;
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
};

}  // namespace platform

#pragma once
// A request as the backend sees it and the answer it gives, free of the HTTP library.
#include <functional>
#include <string>
#include <variant>

namespace server {

struct HttpRequest {
    std::string method;         // "GET", "POST", ...
    std::string target;         // path and query, as sent
    std::string contentType;
    std::string authorization;  // the Authorization header, never logged
    std::string body;
    std::string remoteAddress;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// An answer that needs slow work first (password hashing). work runs on a worker thread and
// must touch nothing it shares; finish runs back where the request was handled, after work.
struct HttpDeferred {
    std::function<void()> work;
    std::function<HttpResponse()> finish;
};

using HttpAnswer = std::variant<HttpResponse, HttpDeferred>;

}  // namespace server

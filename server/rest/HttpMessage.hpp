#pragma once
// A request as the backend sees it and the answer it gives, free of the HTTP library.
#include <string>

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

}  // namespace server

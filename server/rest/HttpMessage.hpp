#pragma once
// A request as the backend sees it and the answer it gives, free of the HTTP library.
#include <functional>
#include <string>
#include <variant>

namespace server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as sent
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

// An answer that needs slow work first (password hashing, writing files). work runs on a
// worker of its kind and must touch nothing it shares; finish runs back on the store's thread,
// after work, in a store transaction; settled, when given, runs on the store's thread once that
// transaction has committed (true) or failed (false). busy runs instead of them all, on the
// store's thread, when no worker can take the work now: it takes back what the request held
// and answers that the player should try again.
struct HttpDeferred {
    enum class Worker { Hashing, Files };
    std::function<void()> work;
    std::function<HttpResponse()> finish;
    std::function<HttpResponse()> busy;
    Worker worker = Worker::Hashing;
    std::function<void(bool durable)> settled;
};

using HttpAnswer = std::variant<HttpResponse, HttpDeferred>;

// What a request that failed inside the server is told; the cause goes to the log only.
inline HttpResponse serverError() { return {500, R"({"result_push":[{"message":"Server error","status":"False"}]})"}; }

}  // namespace server

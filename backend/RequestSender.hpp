#pragma once
// How every screen sends a request to the backend: with the deployment's timeout, with the
// session the server gave at login when the URL is one of our own servers (never to a
// picture's host elsewhere), and logged by its path only, since queries may carry passwords.
#include <memory>
#include <string_view>

namespace platform {
class Device;
class WebRequest;
}  // namespace platform

namespace backend {

class BackendSettings;

class RequestSender {
public:
    // The preference the login's session token is kept in.
    static constexpr std::string_view kSessionKey = "sessiontoken";

    static void send(platform::Device& device, const BackendSettings& settings,
                     const std::shared_ptr<platform::WebRequest>& request);
};

}  // namespace backend

#pragma once
// The session the server gave at login, kept as a preference and sent as a bearer token
// with every request to one of our own servers (never to a picture's host elsewhere).
#include <string_view>

namespace platform {
class Preferences;
class WebRequest;
}  // namespace platform

namespace backend {

class BackendSettings;

class SessionToken {
public:
    static constexpr std::string_view kPreferenceKey = "sessiontoken";

    static void attach(platform::WebRequest& request, platform::Preferences& preferences, const BackendSettings& settings);
};

}  // namespace backend

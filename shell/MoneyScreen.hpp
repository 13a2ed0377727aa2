#pragma once
// What every wallet screen shares: the backend's settings and the player's ids, requests sent
// as every screen sends them, an error label emptied a moment after its newest message, the
// loading overlay, the message dialog, and the balance refresh that follows a money movement.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Dialog.hpp"

namespace backend {
class APIManager;
class BackendSettings;
}  // namespace backend
namespace platform {
class SceneObject;
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class BalanceRefresh;

class MoneyScreen : public platform::Component {
public:
    using Request = std::shared_ptr<platform::WebRequest>;
    static constexpr const char* kUnreachable = "The server could not be reached. Try again in a moment.";

    // Set by the scene; each may be absent.
    backend::APIManager* api = nullptr;
    platform::Text* errorLabel = nullptr;
    platform::SceneObject* loadingPanel = nullptr;
    platform::Dialog* dialog = nullptr;
    BalanceRefresh* balance = nullptr;
    double errorClearSeconds = 2.0;

protected:
    const backend::BackendSettings& settings() const;
    const std::string& uid() const;
    const std::string& userID() const;
    bool isGuest() const;
    // Sent with the session, and logged by path only.
    Request send(Request request);
    // The message in the error label, emptied `errorClearSeconds` after the newest one.
    void say(std::string_view text, platform::Text* label = nullptr);
    void tell(std::string_view text, platform::Dialog::Tone tone = platform::Dialog::Tone::Info);
    void loading(bool shown);
    void refreshBalance();
};

}  // namespace shell

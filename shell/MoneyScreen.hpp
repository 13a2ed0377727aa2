#pragma once
// What every wallet screen shares: the backend's settings and the player's ids, requests sent
// as every screen sends them, an error label emptied a moment after its newest message, the
// loading overlay, the message dialog, and the balance refresh that follows a money movement.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/SuccessRule.hpp"
#include "platform/Component.hpp"
#include "platform/Dialog.hpp"
#include "platform/Task.hpp"
#include "platform/money/Money.hpp"

namespace backend {
class APIManager;
class BackendSettings;
struct WalletReply;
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
    // The player's coins, what of them may be withdrawn and the least a withdrawal may be.
    platform::Money coins() const;
    platform::Money winnings() const;
    platform::Money minimumWithdrawal() const;
    // Sent with the session, and logged by path only.
    Request send(Request request);
    // The message in the error label, emptied `errorClearSeconds` after the newest one.
    void say(std::string_view text, platform::Text* label = nullptr);
    void tell(std::string_view text, platform::Dialog::Tone tone = platform::Dialog::Tone::Info);
    void loading(bool shown);
    void refreshBalance();

    enum class Reading { Flat, Record };
    using ReplyHandler = std::function<void(const backend::WalletReply&)>;
    // Sends the request and hands its reply, read as the endpoint is read, to `onReply`; a
    // transport failure hides the loading overlay and says so in the error label.
    void expect(Request request, backend::SuccessRule test, Reading reading, ReplyHandler onReply);

private:
    platform::Task awaitReply(Request request, backend::SuccessRule test, Reading reading, ReplyHandler onReply);
};

}  // namespace shell

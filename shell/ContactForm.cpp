/*
 * Sends the player's name and message to the server and, once they are accepted, swaps the menu
 * for the popup and empties both fields. A blank field stops before any request is made. A failed
 * or refused request leaves the typed text in place, so the player can send it again.
 */
#include "shell/ContactForm.hpp"

#include "backend/JsonAnswer.hpp"
#include "backend/WalletClient.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

void ContactForm::OnReachUs() {
    // A field the scene did not set reads as blank and is refused below.
    const std::string name = nameText ? nameText->text() : std::string();
    const std::string message = messageText ? messageText->text() : std::string();
    if (name.empty()) return say("Name Can't be Blank");
    if (message.empty()) return say("Message Can't be Blank");
    loading(true);
    startSequence(awaitAnswer(send(backend::WalletClient::reachUs(settings(), name, message))));
}

platform::Task ContactForm::awaitAnswer(Request request) {
    co_await platform::until([&request] { return request->done(); });
    platform::Log::info(platform::cat("contact form answered ", request->status()));
    loading(false);
    if (request->failed()) co_return say(kUnreachable);
    const auto answer = backend::JsonAnswer::parse(request->body());
    const auto status = answer ? answer->field("status") : std::nullopt;
    // An unreadable answer or one without a status counts as a refusal; the first test also keeps
    // an empty status from being dereferenced.
    if (!status || !backend::success::reachUs.passes({}, *status)) {
        const auto message = answer ? answer->field("message") : std::nullopt;
        co_return say(message && !message->empty() ? *message : "The message could not be sent.");
    }
    platform::show(menuPanel, false);
    platform::show(popupPanel, true);
    if (nameText) nameText->setText("");
    if (messageText) messageText->setText("");
}

}  // namespace shell

/*
 * Carries a wallet screen's request from sending to its reply. expect sends it and starts a
 * sequence that waits until it is done; a transport failure ends in the error label, and otherwise
 * the body is read and handed to the caller's handler. The getters read the game manager and
 * account fields of the device this component runs on, so a screen holds no copy of them.
 */
#include "shell/MoneyScreen.hpp"

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/RequestSender.hpp"
#include "backend/WalletClient.hpp"
#include "backend/WithdrawalRules.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"
#include "shell/BalanceRefresh.hpp"

namespace shell {

namespace {
// The same name cancels and schedules the clearing, which is how a newer message replaces the
// pending one.
constexpr const char* kClearErrors = "clearErrors";
}

const backend::BackendSettings& MoneyScreen::settings() const {
    return api ? api->settings : backend::BackendSettings::of(device());
}

const std::string& MoneyScreen::uid() const { return device().service<backend::AccountFields>().Uid; }

// The scope makes Instance() answer for this screen's device. The reference points into the
// manager, so it outlasts the scope and shows later changes.
const std::string& MoneyScreen::userID() const {
    platform::Device::Scope scope(device());
    return match::GameManager::Instance().userID;
}

bool MoneyScreen::isGuest() const {
    platform::Device::Scope scope(device());
    return match::GameManager::Instance().isGuest();
}

platform::Money MoneyScreen::coins() const {
    platform::Device::Scope scope(device());
    return match::GameManager::Instance().coinsCount;
}

platform::Money MoneyScreen::winnings() const {
    platform::Device::Scope scope(device());
    return match::GameManager::Instance().winAmount;
}

platform::Money MoneyScreen::minimumWithdrawal() const {
    return device().service<backend::AccountFields>().minimumWithdrawal.value_or(
        backend::WithdrawalRules::kDefaultMinimum);
}

MoneyScreen::Request MoneyScreen::send(Request request) {
    backend::RequestSender::send(device(), settings(), request);
    return request;
}

// The pending clear is cancelled first, or an old timer would empty a newer message early: with 2
// seconds, messages at 0 and 1.5 would see the second wiped at 2 instead of 3.5.
void MoneyScreen::say(std::string_view text, platform::Text* label) {
    auto* target = label ? label : errorLabel;
    platform::Dialog::write(target, text, platform::Dialog::Tone::Error);
    cancelInvoke(kClearErrors);
    invoke(kClearErrors, errorClearSeconds,
           [target] { platform::Dialog::write(target, "", platform::Dialog::Tone::Error); });
}

void MoneyScreen::tell(std::string_view text, platform::Dialog::Tone tone) {
    if (dialog) dialog->show(text, tone);
}

void MoneyScreen::loading(bool shown) { platform::show(loadingPanel, shown); }

void MoneyScreen::refreshBalance() {
    if (balance) balance->OnlineCash();
}

// The handler also gets replies that fail the success test, so it must check the reply, and it
// must hide the loading overlay itself: only the transport failure does so here.
void MoneyScreen::expect(Request request, backend::SuccessRule test, Reading reading, ReplyHandler onReply) {
    startSequence(awaitReply(send(std::move(request)), test, reading, std::move(onReply)));
}

// The parameters are taken by value because the coroutine goes on after expect has returned.
platform::Task MoneyScreen::awaitReply(Request request, backend::SuccessRule test, Reading reading,
                                       ReplyHandler onReply) {
    co_await platform::until([&request] { return request->done(); });
    if (request->failed()) {
        platform::Log::info(platform::cat("error: ", request->urlForLog(), " ", request->error()));
        loading(false);
        say(kUnreachable);
        co_return;
    }
    const auto reply = reading == Reading::Flat ? backend::WalletClient::readFlat(request->body(), test)
                                                : backend::WalletClient::readRecord(request->body(), test);
    onReply(reply);
}

}  // namespace shell

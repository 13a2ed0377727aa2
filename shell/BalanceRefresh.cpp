/*
 * Asks the server for the player's balance each time the component is enabled, and spreads the
 * answer once it arrives. A coroutine waits for the request, then updates the account fields, the
 * game manager and the API manager before the labels and listeners. A failed or unreadable answer
 * leaves the old values in place.
 */
#include "shell/BalanceRefresh.hpp"

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "backend/WalletClient.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using platform::cat;

void BalanceRefresh::onEnable() { OnlineCash(); }

void BalanceRefresh::OnlineCash() {
    const auto& fields = device().service<backend::AccountFields>();
    if (!api || fields.Uid.empty()) return;  // a guest's coins are on the phone
    auto request = backend::WalletClient::onlineAmount(api->settings, fields.Uid);
    backend::RequestSender::send(device(), api->settings, request);
    startSequence(awaitTotal(std::move(request)));
}

// The request is taken by value so that the coroutine shares ownership of it while it waits.
platform::Task BalanceRefresh::awaitTotal(std::shared_ptr<platform::WebRequest> request) {
    co_await platform::until([&request] { return request->done(); });
    if (request->failed()) co_return platform::Log::info(cat("balance refresh failed: ", request->error()));
    const auto answer = backend::JsonAnswer::parse(request->body());
    const auto total = answer ? backend::WalletClient::readTotal(*answer) : std::nullopt;
    if (!total) co_return;
    ++number_;
    platform::Log::info(cat("balance ", *total, "     Running Time   ", number_));
    auto& fields = device().service<backend::AccountFields>();
    // Balances and minimum are replaced only when the answer holds them; the total alone is
    // required.
    if (auto balances = backend::WalletClient::readBalances(*answer)) fields.balances = balances;
    if (auto minimum = backend::WalletClient::readMinimumWithdrawal(*answer)) fields.minimumWithdrawal = minimum;
    {
        platform::Device::Scope scope(device());
        // Worked out from the fields, so it must follow their update above.
        match::GameManager::Instance().winAmount = fields.withdrawable();
        // The menu's balance shows it too, and a record read asked before it is older.
        api->takeBookedBalance(*total);
    }
    for (auto* label : totals) platform::setText(label, total->text());
    // Called last, so a listener that reads the fields or labels finds the new balance.
    for (const auto& listener : listeners) listener();
}

}  // namespace shell

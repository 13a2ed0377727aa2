/*
 * Shows the balances and takes a deposit from the typed amount through the payment page to the
 * server's confirmation. OnRequestCoinsClick fixes the amount in paying_ and opens the page;
 * reaching the success page leads through CloseMoneyView to OnWalletButtonClick, which asks the
 * server about that same amount. awaitCredit reads the answer, and only an accepted one clears
 * paying_ and refreshes the balance. A failed or refused check keeps paying_, so the question can
 * be asked again.
 */
#include "shell/WalletPanel.hpp"

#include "backend/AccountFields.hpp"
#include "backend/WalletClient.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"
#include "shell/BalanceRefresh.hpp"
#include "shell/PagePanel.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;
using platform::Log;

void WalletPanel::onCreate() {
    errorClearSeconds = 0.6;
    if (balance) balance->listeners.push_back([this] { showBalances(); });
}

void WalletPanel::onEnable() {
    showBalances();
    refreshBalance();
}

void WalletPanel::showBalances() {
    const auto& fields = device().service<backend::AccountFields>();
    // With no record loaded yet, a default Balances fills the three lines. The total below comes
    // from GameManager and is not summed from them.
    const auto balances = fields.balances.value_or(backend::Balances{});
    platform::setText(deposited, cat("Deposited: ", balances.deposited));
    platform::setText(winnings, cat("Winnings: ", balances.winnings, " (can be withdrawn)"));
    platform::setText(bonus, cat("Bonus: ", balances.bonus));
    platform::Device::Scope scope(device());
    platform::setText(total, cat("Total: ", match::GameManager::Instance().coinsCount));
}

void WalletPanel::OnRequestCoinsClick() {
    const std::string typed = amount ? amount->text() : std::string();
    if (typed.empty()) return say(kBlankAmount);
    const auto coins = platform::Money::parse(typed);
    if (!coins || coins->isZero()) return say("Type the amount in coins, such as 100.");
    // Without a viewer nothing can be paid, so this returns before paying_ is touched.
    if (!moneyView) return;
    const auto& fields = device().service<backend::AccountFields>();
    Log::info(cat("Id", fields.Uid));
    paying_ = coins->text();
    std::string name;
    {
        platform::Device::Scope scope(device());
        name = match::GameManager::Instance().nameMy;
    }
    // The record's name is preferred; the name held by the game is used when the record has none.
    const auto url = WalletClient::paymentPage(settings(), fields.playerName.empty() ? name : fields.playerName,
                                               fields.emailId, fields.mobileNumber, paying_);
    moneyView->open(url, [this](const std::string& page) {
        // The address is cut at its '?' so that the query's parameters stay out of the log; with
        // no '?', find gives npos and the whole address is kept.
        Log::info(cat("Checkmsg", page.substr(0, page.find('?'))));
        // The payment passes through other pages on its way, and those leave the viewer open; just
        // the two final addresses end it.
        if (page == WalletClient::successPage(settings()) || page == WalletClient::failurePage(settings()))
            CloseMoneyView(page);
    });
}

void WalletPanel::CloseMoneyView(const std::string& url) {
    if (moneyView) moneyView->close();
    platform::show(addCoinsNotice, true);
    platform::setText(lastPage, url);
    if (url != WalletClient::successPage(settings())) {
        platform::setText(coinsInfo, kNotAdded);
        return;
    }
    // This text is provisional: awaitCredit overwrites it if the server refuses or cannot be
    // reached.
    platform::setText(coinsInfo, kAdded);
    OnWalletButtonClick();
}

// Asks whether the payment just made was credited; the server answers from its own record.
void WalletPanel::OnWalletButtonClick() {
    // paying_ is empty before a first payment and again after a credit, so a later press cannot
    // ask about a payment already credited.
    if (paying_.empty()) return say(kBlankAmount);
    auto request = send(WalletClient::addWallet(settings(), uid(), paying_));
    startSequence(awaitCredit(std::move(request)));
}

// The shared_ptr is taken by value so that the coroutine's frame keeps the request alive while it
// waits; the lambda below refers to that copy.
platform::Task WalletPanel::awaitCredit(std::shared_ptr<platform::WebRequest> request) {
    co_await platform::until([&request] { return request->done(); });
    if (request->failed()) {
        Log::info("error");
        platform::setText(coinsInfo, kUnreachable);
        co_return;
    }
    const auto reply = WalletClient::readFlat(request->body(), backend::success::onlineAmountAdded);
    if (!reply.accepted) {
        // The server did not see this payment paid: nothing was added, whatever the page said.
        Log::info(cat("deposit not credited: ", reply.message));
        platform::setText(coinsInfo, cat(kNotAdded, ": ", reply.message));
        co_return;
    }
    Log::info("Coins Added..!!");
    paying_.clear();
    if (amount) amount->setText("");
    platform::show(coinsPanel, true);
    // The notice shows for 0.5 s and the loading cover for 0.5 + 1.5 = 2 s, after which the
    // balance is asked for again.
    loading(true);
    co_await platform::seconds(0.5);
    platform::show(coinsPanel, false);
    co_await platform::seconds(1.5);
    loading(false);
    refreshBalance();
}

}  // namespace shell

/*
 * Sends coins from the player's wallet to a recipient that the user search has already resolved to
 * an id. The id travels through the shared AccountFields: UserSearch writes searchUserId after a
 * pick and clears it when the name is edited, and AmountTranfer reads it, so a typed name alone
 * does not name a recipient. The server's reply is shown in a popup whether it accepts or refuses.
 * Balances are drawn from the stored record first and again when the balance listener is called.
 */
#include "shell/TransferScreen.hpp"

#include "backend/AccountFields.hpp"
#include "backend/WalletClient.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "shell/BalanceRefresh.hpp"
#include "shell/UserSearch.hpp"

namespace shell {

using platform::cat;

void TransferScreen::onCreate() {
    if (balance) balance->listeners.push_back([this] { SetUPdateProfile(); });
}

// Draws the stored figures at once and then asks for fresh ones, so the line is not empty while
// the request runs.
void TransferScreen::onEnable() {
    if (transferAmount) transferAmount->setText("");
    SetUPdateProfile();
    refreshBalance();
}

// What may be given: deposits and winnings, never the bonus.
void TransferScreen::SetUPdateProfile() {
    const auto& fields = device().service<backend::AccountFields>();
    // Until the record's split into kinds is known, only the plain coin total can be shown.
    if (!fields.balances) return platform::setText(playerAmount, cat("Coins: ", coins()));
    platform::setText(playerAmount, cat("You can give ", fields.balances->transferable(), " coins (bonus ",
                                        fields.balances->bonus, " stays yours)"));
}

void TransferScreen::AmountTranfer() {
    if (isGuest()) return tell("Log in to give coins to a friend.");
    const std::string typed = transferAmount ? transferAmount->text() : std::string();
    const std::string searched = search && search->searchfeild ? search->searchfeild->text() : std::string();
    if (searched.empty()) return say("Search Field Can't be Blank");
    if (typed.empty()) return say("Amount Field Can't be Blank");
    const auto amount = platform::Money::parse(typed);
    if (!amount || amount->isZero()) return say("Type the amount in coins, such as 50.");
    // A name in the field is not enough: this id is set once a pick has been resolved, and it must
    // differ from the player's own.
    const auto& to = device().service<backend::AccountFields>().searchUserId;
    if (to.empty()) return say("Choose the player from the list.");
    if (to == uid()) return say("You cannot transfer to yourself");
    loading(true);
    // The parsed amount's text is sent, not the raw typing, so the server gets the same value that
    // passed the zero check.
    expect(backend::WalletClient::transfer(settings(), to, amount->text(), uid()), backend::success::amountTransfer,
           Reading::Flat, [this](const backend::WalletReply& reply) {
               platform::Log::info(cat("amount=", reply.status));
               loading(false);
               platform::setText(amountText, reply.message);
               platform::show(amountpopupPanel, true);
               // A refusal leaves both fields as they were, so the player can correct them and try
               // again.
               if (!reply.accepted) return;
               std::string name;
               {
                   // GameManager::Instance() is reached inside a scope for this device; the name
                   // is copied out so that the scope can end before the next request.
                   platform::Device::Scope scope(device());
                   name = match::GameManager::Instance().nameMy;
               }
               send(backend::WalletClient::notify(settings(), "Reffer Code", name + "Send you Amount."));
               if (transferAmount) transferAmount->setText("");
               if (search && search->searchfeild) search->searchfeild->setText("");
               refreshBalance();
           });
}

}  // namespace shell

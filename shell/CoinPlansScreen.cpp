/*
 * Shows the coin packs the server offers and asks for the one the player taps. Enabling first
 * draws the plans already held, then starts a fetch whose answer replaces them and draws again.
 * Slots and plans_ share one order, so the index a tap passes is a position in plans_. Guests send
 * nothing.
 */
#include "shell/CoinPlansScreen.hpp"

#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;

void CoinPlansScreen::onEnable() {
    showPlans();
    OnRequestPlans();
}

void CoinPlansScreen::OnRequestPlans() {
    if (isGuest()) return;
    startSequence(awaitPlans(send(WalletClient::coinPlans(settings()))));
}

platform::Task CoinPlansScreen::awaitPlans(Request request) {
    // The reference is to the coroutine's own parameter, which lives in its frame across the wait.
    co_await platform::until([&request] { return request->done(); });
    if (request->failed()) {
        platform::setText(note, kUnreachable);
        co_return;
    }
    plans_ = WalletClient::readPlans(request->body());
    platform::Log::info(cat("coin plans: ", plans_.size()));
    showPlans();
}

void CoinPlansScreen::showPlans() {
    for (std::size_t i = 0; i < coinsAmount.size(); ++i) {
        // With five slots and three plans, slots 3 and 4 are hidden; plans beyond the last slot
        // are not drawn.
        const bool shown = i < plans_.size();
        platform::show(coinsAmount[i].root, shown);
        if (!shown) continue;
        platform::setText(coinsAmount[i].coinsTxt, cat(plans_[i].coins, " coins"));
        platform::setText(coinsAmount[i].amountTxt, cat("Rs ", plans_[i].price));
    }
    platform::setText(note, plans_.empty() ? "No coin packs are offered right now. Add money in the wallet." : "");
}

void CoinPlansScreen::OnRequestCoinsClick(int index) {
    if (isGuest() || index < 0 || index >= static_cast<int>(plans_.size())) return;
    // Of the pack, the price alone is sent, neither its index nor its coins.
    startSequence(awaitRequest(send(WalletClient::requestCoins(settings(), userID(), plans_[index].price))));
}

platform::Task CoinPlansScreen::awaitRequest(Request request) {
    co_await platform::until([&request] { return request->done(); });
    platform::Log::info(cat("coin request answered ", request->status()));
    if (request->failed()) co_return tell(kUnreachable, platform::Dialog::Tone::Error);
    co_await platform::nextFrame();
    const auto reply = WalletClient::readRecord(request->body(), backend::success::coinRequest);
    // A refusal keeps the store open and tells the server's reason, or a general one when the
    // message is empty.
    if (!reply.accepted)
        co_return tell(reply.message.empty() ? "The pack could not be requested." : reply.message,
                       platform::Dialog::Tone::Error);
    platform::show(coinsRequestPanel, true);
    platform::show(storePanel, false);
}

}  // namespace shell

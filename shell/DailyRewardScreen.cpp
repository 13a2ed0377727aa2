/*
 * Draws the seven reward days from the server's state and claims the current one. Enabling clears
 * the state, draws it and fetches it anew; a claim then updates the same state_ from its answer
 * and redraws through show(). Because show() also sets the button and may write the status text,
 * callers set their own values after it.
 */
#include "shell/DailyRewardScreen.hpp"

#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"
#include "shell/UtcOffset.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;

namespace {
constexpr platform::Colour kToday{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOtherDay{1, 1, 1, 1};
}  // namespace

void DailyRewardScreen::onEnable() {
    state_ = {};
    show();
    platform::setText(status, "");
    // show() may just have enabled the button from the cleared state, so it is turned off here
    // until the server has answered.
    if (RewardButton) RewardButton->interactable = false;
    if (isGuest()) return platform::setText(status, "Log in to collect a reward every day.");
    auto request = send(WalletClient::rewards(settings(), uid(), UtcOffset::minutesNow()));
    // The coroutine takes what it needs as parameters, which are copied into its frame; captures
    // would be lost with the temporary lambda at the first wait.
    startSequence([](DailyRewardScreen* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) co_return platform::setText(self->status, kUnreachable);
        const auto state = WalletClient::readRewards(sent->body());
        if (!state) co_return platform::setText(self->status, "The rewards could not be read.");
        self->state_ = *state;
        self->show();
    }(this, std::move(request)));
}

void DailyRewardScreen::show() {
    // The server's day is the next claim's; a round just completed shows all seven claimed.
    const int next = state_.dailyDay - 1;
    // If dailyDay is 4, next is 3: days 1 to 3 are marked claimed and the fourth is highlighted
    // unless today's claim is made. After the seventh claim the day is 1 again and next is 0, so i
    // < next would mark none; roundDone marks them all.
    const bool roundDone = state_.claimedToday && next == 0;
    for (int i = 0; i < kDays; ++i) {
        auto& day = RewardObjs[i];
        platform::setText(day.label, cat("Day ", i + 1));
        const auto amount = i < static_cast<int>(state_.dailyRewards.size()) ? state_.dailyRewards[i]
                                                                             : platform::Money::coins(kCoins[i]);
        platform::setText(day.amount, amount.text());
        if (day.picture) day.picture->colour = i == next && !state_.claimedToday ? kToday : kOtherDay;
        platform::show(day.claimedMark, i < next || roundDone);
    }
    if (RewardButton) RewardButton->interactable = !state_.claimedToday && !isGuest();
    if (state_.claimedToday) platform::setText(status, "Today's reward is collected. Come back tomorrow.");
}

void DailyRewardScreen::claim() {
    if (isGuest() || state_.claimedToday) return;
    platform::Log::info("Close Reward Clicked");
    if (RewardButton) RewardButton->interactable = false;
    auto request = send(WalletClient::dailyReward(settings(), uid(), UtcOffset::minutesNow()));
    startSequence([](DailyRewardScreen* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) {
            // Without an answer the day stays unclaimed here, so the button comes back for another
            // try.
            if (self->RewardButton) self->RewardButton->interactable = true;
            co_return platform::setText(self->status, kUnreachable);
        }
        const auto draw = WalletClient::readDraw(sent->body());
        if (!draw.reply.accepted) {
            // Already claimed, or nothing owed: the server's refusal, never a reward.
            self->state_.claimedToday = true;
            self->show();
            // Set after show(), which writes its own text for a claimed day and would replace the
            // server's message.
            co_return platform::setText(self->status, draw.reply.message);
        }
        self->state_.claimedToday = true;
        // The answer names the day just paid and the state holds the next one: 3 gives 4, and 7
        // wraps to 1.
        if (draw.day) self->state_.dailyDay = *draw.day % kDays + 1;
        self->show();
        platform::setText(self->status, cat("+", draw.amount, " bonus coins!"));
        self->refreshBalance();
    }(this, std::move(request)));
}

}  // namespace shell

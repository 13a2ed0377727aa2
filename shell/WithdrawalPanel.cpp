/*
 * Checks a withdrawal against the winnings and the minimum while the amount is typed, and again
 * when it is sent. WithdrawalRules makes both decisions, so the button state and the refusal text
 * follow the same rules. The code is requested separately through askCode and is not kept here:
 * what the player types goes to the server with the amount.
 */
#include "shell/WithdrawalPanel.hpp"

#include "backend/AccountFields.hpp"
#include "backend/WalletClient.hpp"
#include "backend/WithdrawalRules.hpp"
#include "match/GameManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using backend::WithdrawalRules;
using platform::cat;

void WithdrawalPanel::onCreate() {
    if (amountWithdraw) amountWithdraw->addChangeListener([this](const std::string&) { OnAmountValueChanged(); });
}

void WithdrawalPanel::onEnable() {
    if (amountWithdraw) amountWithdraw->setText("");
    if (code) code->setText("");
    platform::setText(winningsText, cat("Winnings you can withdraw: ", winnings()));
    // Called directly so that buttons and notice match the emptied form even if there is no field
    // to report a change.
    OnAmountValueChanged();
}

void WithdrawalPanel::OnAmountValueChanged() {
    const auto refusal =
        WithdrawalRules::check(amountWithdraw ? amountWithdraw->text() : "", winnings(), minimumWithdrawal());
    const bool allowed = refusal == WithdrawalRules::Refusal::None;
    for (auto* button : WithdrawBtn)
        if (button) button->interactable = allowed;
    // A blank amount disables the buttons but raises no notice, so a freshly opened panel does not
    // greet the player with an error.
    platform::show(MinimumObject, !allowed && refusal != WithdrawalRules::Refusal::Blank);
    platform::setText(MinimumText, WithdrawalRules::message(refusal, winnings(), minimumWithdrawal()));
}

void WithdrawalPanel::askCode() {
    if (isGuest()) return;
    // An accepted request is reported in a success dialog and a refused one as an ordinary
    // message; neither outcome changes the form.
    expect(backend::WalletClient::sendOtp(settings(), uid()), backend::success::otp, Reading::Record,
           [this](const backend::WalletReply& reply) {
               if (reply.accepted) return tell(reply.message, platform::Dialog::Tone::Success);
               say(reply.message);
           });
}

void WithdrawalPanel::OnWithDrawBtnClick() {
    if (isGuest()) return;
    const std::string amount = amountWithdraw ? amountWithdraw->text() : std::string();
    if (amount.empty()) return say("Type the amount to withdraw.");
    // Checked again because the buttons reflect the last edit, and the winnings may have changed
    // since then.
    const auto refusal = WithdrawalRules::check(amount, winnings(), minimumWithdrawal());
    if (refusal != WithdrawalRules::Refusal::None)
        return say(WithdrawalRules::message(refusal, winnings(), minimumWithdrawal()));
    const std::string typed = code ? code->text() : std::string();
    if (typed.empty()) return say("Ask for a code, then type the code we sent you.");
    // The amount goes out as typed, the very string that passed the check above.
    expect(backend::WalletClient::withdrawal(settings(), uid(), amount, typed), backend::success::withdrawal,
           Reading::Flat, [this](const backend::WalletReply& reply) {
               // A refusal, such as for a wrong code, returns before the fields are cleared, so
               // the player need not type the amount again.
               if (!reply.accepted) return say(reply.message);
               platform::show(notificationPanel, true);
               if (amountWithdraw) amountWithdraw->setText("");
               if (code) code->setText("");
               refreshBalance();
           });
}

}  // namespace shell

/*
 * Runs three withdrawal forms, one per kind of destination, over one shared code popup. Saving
 * sends the typed details and, once the server accepts them, locks the fields and puts the
 * withdraw button in place of the save button. Withdrawing takes two calls: askCode checks the
 * amount, remembers the kind in awaitingCode_ and requests a code, then confirm sends the code
 * with the amount for that remembered kind. Each call turns the loading state on before it goes
 * out, and its answer turns it off first.
 */
#include "shell/RedeemScreen.hpp"

#include "backend/AccountFields.hpp"
#include "backend/WithdrawalRules.hpp"
#include "match/GameManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "shell/BalanceRefresh.hpp"

namespace shell {

using backend::WithdrawalRules;
using platform::cat;

namespace {
constexpr platform::Colour kChosenTab{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOtherTab{1, 1, 1, 1};
constexpr const char* kBlankAmount = "Type the amount to withdraw.";

// A field the scene left out reads as empty, so callers treat it like one the player has not
// filled in.
std::string textOf(const platform::InputField* field) { return field ? field->text() : std::string(); }
}  // namespace

void RedeemScreen::onCreate() {
    for (int k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<Kind>(k);
        // The kind is captured by value, so each field's listener goes on checking its own form
        // after the loop has moved on.
        if (auto* amount = kinds[k].amount)
            amount->addChangeListener([this, kind](const std::string&) { checkAmount(kind); });
    }
    if (balance) balance->listeners.push_back([this] { showWinnings(); });
}

// Opens on the details the record holds (masked by the server) and empty amounts.
void RedeemScreen::onEnable() {
    const auto& account = device().service<backend::AccountFields>();
    // The rows follow the numeric order of Kind, and the values in a row follow the order of
    // Destination::details. The loop below pairs them by index alone, so a change to either order
    // has to be made here too.
    const std::array<std::vector<std::string>, kKinds> saved{
        std::vector<std::string>{account.paytmNumber}, std::vector<std::string>{account.upiID},
        std::vector<std::string>{account.bankName, account.accountNumber, account.bankIfscCode}};
    for (int k = 0; k < kKinds; ++k) {
        auto& d = kinds[k];
        // Both lengths bound the loop: a form with fewer fields than saved values, or the reverse,
        // fills only the pairs that exist.
        for (std::size_t i = 0; i < d.details.size() && i < saved[k].size(); ++i)
            if (d.details[i]) d.details[i]->setText(saved[k][i]);
        if (d.amount) d.amount->setText("");
        showSaved(static_cast<Kind>(k), isSaved(static_cast<Kind>(k)));
    }
    platform::show(codePopup, false);
    // With no kind remembered, confirm does nothing until a code is asked for again, so reopening
    // the screen drops a withdrawal left half done.
    awaitingCode_.reset();
    choose(chosen_);
    showWinnings();
    refreshBalance();
}

// Either source is enough: the mark that save leaves in the preferences, or details in the account
// record. The mark matters right after a save, because save's answer sets it without touching the
// record. For a bank account the IFSC alone decides.
bool RedeemScreen::isSaved(Kind kind) {
    if (device().preferences().getString(kSavedKeys[static_cast<std::size_t>(kind)]) == "1") return true;
    const auto& account = device().service<backend::AccountFields>();
    switch (kind) {
        case Kind::Paytm: return !account.paytmNumber.empty();
        case Kind::Upi: return !account.upiID.empty();
        case Kind::Bank: return !account.bankIfscCode.empty();
    }
    return false;
}

// Switches a form between its two states. Saved means locked fields and a withdraw button; unsaved
// means open fields and a save button, so the two buttons are not offered together.
void RedeemScreen::showSaved(Kind kind, bool saved) {
    auto& d = of(kind);
    for (auto* field : d.details)
        if (field) field->interactable = !saved;
    if (d.saveButton) platform::show(&d.saveButton->object(), !saved);
    if (d.withdrawButton) platform::show(&d.withdrawButton->object(), saved);
}

void RedeemScreen::showWinnings() {
    platform::setText(winningsText, cat("Winnings you can withdraw: ", winnings()));
    platform::setText(whyText, WithdrawalRules::whyNotAll(winnings(), coins()));
}

// Only the chosen kind's form is visible. The choice outlives closing the screen, since onEnable
// passes chosen_ back in.
void RedeemScreen::choose(Kind kind) {
    chosen_ = kind;
    for (int k = 0; k < kKinds; ++k) {
        platform::show(kinds[k].form, k == static_cast<int>(kind));
        if (kinds[k].tab) kinds[k].tab->colour = k == static_cast<int>(kind) ? kChosenTab : kOtherTab;
    }
}

// Reads the fields by position, for a bank 0 the name, 1 the account and 2 the IFSC. A missing
// position gives an empty string, and save leaves it to problem() to judge the result.
backend::PayoutDestination RedeemScreen::typed(Kind kind) {
    const auto& fields = of(kind).details;
    const auto at = [&](std::size_t i) { return i < fields.size() ? textOf(fields[i]) : std::string(); };
    backend::PayoutDestination destination;
    destination.kind = kind;
    switch (kind) {
        case Kind::Paytm: destination.paytm = at(0); break;
        case Kind::Upi: destination.upi = at(0); break;
        case Kind::Bank:
            destination.bankName = at(0);
            destination.account = at(1);
            destination.ifsc = at(2);
            break;
    }
    return destination;
}

void RedeemScreen::save(Kind kind) {
    if (isGuest()) return tell("Log in to save where your winnings go.");
    const auto destination = typed(kind);
    auto* label = of(kind).error;
    // Details that fail the local check are reported on the form and no request is sent.
    if (const auto problem = destination.problem(); !problem.empty()) return say(problem, label);
    loading(true);
    // The answer comes later, when another tab may be chosen, so the kind and its error label are
    // captured now and the result lands on the form it belongs to.
    expect(backend::WalletClient::saveDestination(settings(), uid(), destination), backend::success::payoutDetails,
           Reading::Flat, [this, kind, label](const backend::WalletReply& reply) {
               loading(false);
               if (!reply.accepted) return say(reply.message, label);
               showSaved(kind, true);
               platform::show(successPanel, true);
               // Written only after the server accepted, so a refused save leaves the form open
               // for another try.
               device().preferences().setString(kSavedKeys[static_cast<std::size_t>(kind)], "1");
           });
}

// Opens the form for new details, starting from empty fields because the record's are masked and
// could not be sent back. The saved mark stays: leaving without saving and opening the screen
// again shows the saved state.
void RedeemScreen::edit(Kind kind) {
    for (auto* field : of(kind).details)
        if (field) field->setText("");
    showSaved(kind, false);
}

void RedeemScreen::checkAmount(Kind kind) {
    auto& d = of(kind);
    const auto refusal = WithdrawalRules::check(textOf(d.amount), winnings(), minimumWithdrawal());
    // A blank amount does not count as a mistake while typing, so the button stays usable on an
    // empty field; askCode is where blank is turned down.
    const bool allowed = refusal == WithdrawalRules::Refusal::None || refusal == WithdrawalRules::Refusal::Blank;
    if (d.withdrawButton) d.withdrawButton->interactable = allowed;
    platform::show(d.limitNotice, !allowed);
    platform::Dialog::write(d.error, WithdrawalRules::message(refusal, winnings(), minimumWithdrawal()),
                            platform::Dialog::Tone::Error);
}

void RedeemScreen::askCode(Kind kind) {
    if (isGuest()) return tell("Log in to withdraw your winnings.");
    auto& d = of(kind);
    const auto refusal = WithdrawalRules::check(textOf(d.amount), winnings(), minimumWithdrawal());
    if (refusal == WithdrawalRules::Refusal::Blank) return say(kBlankAmount, d.error);
    if (refusal != WithdrawalRules::Refusal::None)
        return say(WithdrawalRules::message(refusal, winnings(), minimumWithdrawal()), d.error);
    // Remembered before the request goes out, so confirm knows which form's amount and destination
    // the code is for, even if the player changes tab.
    awaitingCode_ = kind;
    if (codeInput) codeInput->setText("");
    platform::show(codePopup, true);
    loading(true);
    expect(backend::WalletClient::sendOtp(settings(), uid()), backend::success::otp, Reading::Record,
           [this, label = d.error](const backend::WalletReply& reply) {
               loading(false);
               if (!reply.accepted) return say(reply.message, label);
               platform::setText(otpText, reply.message);
               platform::show(otpNotice, true);
               invoke("hideOtpNotice", 0.7, [this] { platform::show(otpNotice, false); });
           });
}

void RedeemScreen::confirm() {
    if (!awaitingCode_) return;  // no code was asked for
    const auto kind = *awaitingCode_;
    const std::string code = textOf(codeInput);
    if (code.empty()) {
        platform::setText(otpText, "Type the code we sent you.");
        return platform::show(otpNotice, true);
    }
    auto& d = of(kind);
    loading(true);
    // The amount is read from the form's field at this moment; askCode keeps only the kind.
    expect(backend::WalletClient::withdrawWithCode(settings(), uid(), textOf(d.amount), code, kind),
           backend::success::withdrawal, Reading::Flat, [this, kind](const backend::WalletReply& reply) {
               loading(false);
               if (!reply.accepted) {
                   // "Invalid Otp" and the other refusals are the server's; the code is typed afresh.
                   platform::setText(otpText, reply.message);
                   if (codeInput) codeInput->setText("");
                   platform::show(otpNotice, true);
                   return;
               }
               // Cleared only on success: after a refusal the kind is still remembered, so another
               // code can be typed and confirmed without asking for a new one.
               awaitingCode_.reset();
               platform::show(codePopup, false);
               platform::show(notificationPanel, true);
               if (auto* amount = of(kind).amount) amount->setText("");
               refreshBalance();
           });
}

}  // namespace shell

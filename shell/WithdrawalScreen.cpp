/*
 * Runs the withdrawal form on the device alone: it fills in the saved details, switches between
 * three destinations and reports the first problem found. checkAmount runs on each edit and tab
 * change and governs the button; withdraw repeats that check and adds the ones too early to show
 * while typing, a blank amount and missing destination details. Both write to the same error line,
 * so the latest check replaces the earlier message.
 */
#include "shell/WithdrawalScreen.hpp"

#include "backend/AccountFields.hpp"
#include "match/GameManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using platform::cat;

namespace {
constexpr platform::Colour kChosenTab{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOtherTab{1, 1, 1, 1};

// A field the scene did not set counts as blank, so a check asks for its value instead of reading
// through null.
bool blank(const platform::InputField* field) { return !field || field->text().empty(); }

// The amount is copied into the return value before the scope ends, so callers need no scope of
// their own.
platform::Money winningsOf(platform::Device& device) {
    platform::Device::Scope scope(device);
    return match::GameManager::Instance().winAmount;
}
}  // namespace

void WithdrawalScreen::onCreate() {
    if (amount) amount->addChangeListener([this](const std::string&) { checkAmount(); });
}

// Opens on the details the record holds, the amount empty.
void WithdrawalScreen::onEnable() {
    const auto& account = device().service<backend::AccountFields>();
    // Empty values are written too, so reopening the form replaces unsaved edits with what the
    // record holds.
    auto fill = [](platform::InputField* field, const std::string& value) {
        if (field) field->setText(value);
    };
    fill(paytm, account.paytmNumber);
    fill(upi, account.upiID);
    fill(bankName, account.bankName);
    fill(accountNumber, account.accountNumber);
    fill(ifsc, account.bankIfscCode);
    fill(amount, "");
    platform::setText(earned, cat("Earned coins: ", winningsOf(device())));
    // The destination chosen last is kept between openings; Paytm is just the first one.
    choose(kind_);
    checkAmount();
}

// What Withdraw found missing belonged to the other destination: only the amount's check stays.
void WithdrawalScreen::choose(Kind kind) {
    kind_ = kind;
    // forms and tabs are indexed by the value of Kind, so their order in the scene must follow the
    // enum, and kKinds must match its length.
    for (int k = 0; k < kKinds; ++k) {
        platform::show(forms[k], k == static_cast<int>(kind));
        if (tabs[k]) tabs[k]->colour = k == static_cast<int>(kind) ? kChosenTab : kOtherTab;
    }
    checkAmount();
}

// The order decides which message wins. With 150 earned, 99 is under the least, 100 to 150 pass
// and 151 is too much. With 60 earned nothing passes: 80 fails on the minimum of 100, and 100
// fails on the winnings.
std::string WithdrawalScreen::amountProblem() const {
    if (blank(amount)) return {};
    const auto units = platform::MinorUnits::parseWhole(amount->text());
    if (!units || *units < 0) return "Type the amount in whole coins.";
    const auto typed = platform::Money::fromUnits(*units);
    // The cast is needed because this method is const while the scope inside winningsOf takes a
    // mutable device; the winnings are only read.
    const auto winnings = winningsOf(const_cast<platform::Device&>(device()));
    if (winnings <= platform::Money{}) return "Only earned coins can be withdrawn, and you have none yet.";
    if (typed < kMinimumWithdrawal) return cat("The least you can withdraw is ", kMinimumWithdrawal, " coins.");
    if (winnings < typed) return cat("You can withdraw at most your ", winnings, " earned coins.");
    return {};
}

// Looks only at the chosen destination and only for presence, not format; bank fields are asked
// for one at a time, in the order below.
std::string WithdrawalScreen::detailsProblem() const {
    switch (kind_) {
        case Kind::Paytm: return blank(paytm) ? "Type your Paytm number." : "";
        case Kind::Upi: return blank(upi) ? "Type your UPI address." : "";
        case Kind::Bank:
            if (blank(bankName)) return "Type your bank's name.";
            if (blank(accountNumber)) return "Type your account number.";
            if (blank(ifsc)) return "Type your bank's IFSC code.";
            return {};
    }
    return {};
}

void WithdrawalScreen::checkAmount() {
    const std::string problem = amountProblem();
    // A blank amount is no problem to amountProblem(), so the button stays enabled on an empty
    // form and withdraw() has to catch that case itself.
    if (withdrawButton) withdrawButton->interactable = problem.empty();
    platform::Dialog::write(error, problem, platform::Dialog::Tone::Error);
}

void WithdrawalScreen::withdraw() {
    std::string problem = blank(amount) ? std::string("Type the amount to withdraw.") : amountProblem();
    if (problem.empty()) problem = detailsProblem();
    // Written even when there is no problem, which clears the message left by an earlier attempt.
    platform::Dialog::write(error, problem, platform::Dialog::Tone::Error);
    if (!problem.empty()) return;
    platform::Log::info("withdrawal form complete; the server takes no withdrawals yet");
    if (dialog) dialog->show(kNotOpenYet);
}

}  // namespace shell

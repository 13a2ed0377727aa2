/*
 * Offers the prompt unless it was declined, and either keeps a typed code and passes it to claim,
 * or records the refusal.
 */
#include "shell/ReferralPrompt.hpp"

#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Preferences.hpp"
#include "platform/Widgets.hpp"

namespace shell {

bool ReferralPrompt::declined() const {
    // A key never written reads as "false"; any other stored text counts as declined.
    return device().preferences().getString(isUserSeenThisDisplay, "false") != "false";
}

void ReferralPrompt::offer() {
    if (!declined()) platform::show(ReferralScreen, true);
}

void ReferralPrompt::EnterCode() {
    const std::string code = Code ? Code->text() : std::string();
    if (code.empty()) {
        platform::show(AlertObj, true);
        invoke("hideAlert", 2.0, [this] { platform::show(AlertObj, false); });
        return;
    }
    // ReferralScreen fills its empty field from this same key and deletes it once a claim is
    // answered.
    device().preferences().setString(referralCodeString, code);
    platform::show(ReferralScreen, false);
    if (claim) claim(code);
}

void ReferralPrompt::NotInterested() {
    device().preferences().setString(isUserSeenThisDisplay, "true");
    platform::show(ReferralScreen, false);
}

}  // namespace shell

/*
 * Takes a typed amount to the site's payment page and back to the balance. CallWebView checks the
 * amount, sends the form and opens the page in the panel; the watcher it leaves there reports each
 * loaded page and, at the success or failure page, closes the panel and refreshes the balance.
 */
#include "shell/OlderDepositScreen.hpp"

#include "backend/WalletClient.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/PageViewer.hpp"
#include "shell/PagePanel.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;

void OlderDepositScreen::onEnable() { platform::show(coinsPanel, true); }

void OlderDepositScreen::CallWebView() {
    const std::string typed = amount ? amount->text() : std::string();
    if (typed.empty()) return;
    const auto coins = platform::Money::parse(typed);
    if (!coins || coins->isZero()) return say("Type the amount in coins, such as 100.");
    // The parsed amount's own text goes into both page and form, so the two agree however it was
    // typed.
    const auto url = WalletClient::olderPaymentPage(settings(), uid(), coins->text());
    platform::Log::info(cat("deposit page ", url.substr(0, url.find('?'))));
    send(WalletClient::olderPaymentForm(settings(), uid(), coins->text()));  // its answer is not used
    if (!activity) return;
    activity->open(url, [this](const std::string& page) {
        const auto* viewer = activity->viewer;
        // The page's title is reported, or its address when it has none.
        CallBack(viewer && !viewer->page().title.empty() ? viewer->page().title : page);
        if (page == WalletClient::successPage(settings()) || page == WalletClient::failurePage(settings())) {
            activity->close();
            refreshBalance();
        }
    });
}

void OlderDepositScreen::CallBack(const std::string& message) {
    platform::Dialog::write(errorLabel, message, platform::Dialog::Tone::Info);
    platform::Log::info(cat("Context ", message));
}

}  // namespace shell

/*
 * Claims a friend's code and lists the friends who joined with the player's own. Opening the
 * screen fills in the own code and any code kept in the preferences, then rebuilds the friends
 * list from a fresh request. A claim sends the typed code, and its answer clears that code, shows
 * the server's message and, if accepted, sends a notification and refreshes the balance.
 */
#include "shell/ReferralScreen.hpp"

#include "backend/AccountFields.hpp"
#include "backend/FlatAnswer.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;

void ReferralScreen::onEnable() {
    platform::setText(ownCode, device().service<backend::AccountFields>().friendrefferalCode);
    // Only an empty field is filled, so a code passed to offer or already typed is not overwritten
    // by the kept one.
    if (_referalCode && _referalCode->text().empty())
        _referalCode->setText(device().preferences().getString("RefferalCode"));
    OnNotificationFriendPanel();
}

void ReferralScreen::offer(const std::string& code) {
    if (_referalCode) _referalCode->setText(code);
    platform::show(&object(), true);
}

void ReferralScreen::popup(const std::string& text) {
    platform::setText(popupText, text);
    platform::show(popupPanel, true);
    invoke("hidePopup", 2.0, [this] { platform::show(popupPanel, false); });
}

void ReferralScreen::OnClaimPrize() {
    if (isGuest()) return tell("Log in to claim a referral reward.");
    const std::string code = _referalCode ? _referalCode->text() : std::string();
    if (code.empty()) return say("RefferalCode Can't be Blank");
    loading(true);
    expect(WalletClient::claimReferral(settings(), uid(), code), backend::success::referralCode, Reading::Flat,
           [this](const backend::WalletReply& reply) {
               loading(false);
               // The code is dropped from the field and the preferences whichever way the server
               // answers, so a refused code has to be typed again.
               if (_referalCode) _referalCode->setText("");
               device().preferences().deleteKey("RefferalCode");
               if (!reply.accepted) return popup(reply.message);
               std::string name;
               {
                   // The name is copied out so that the scope closes before the calls below.
                   platform::Device::Scope scope(device());
                   name = match::GameManager::Instance().nameMy;
               }
               send(WalletClient::notify(settings(), "Reffer Code", name + "Send you the reffer code."));
               popup(reply.message);
               refreshBalance();
           });
}

void ReferralScreen::OnNotificationFriendPanel() {
    // Rows are removed from the back until none are left. The removal must be immediate, because
    // the loop ends only when the children are really gone.
    if (friendsContent)
        while (!friendsContent->children().empty()) device().destroyImmediate(*friendsContent->children().back());
    platform::show(emptyNotice, false);
    if (isGuest() || uid().empty()) return;
    auto request = send(WalletClient::referredFriends(settings(), uid()));
    // The coroutine takes the screen and the request as parameters instead of captures: parameters
    // live in its own frame, while captures would go with the temporary lambda at the first wait.
    startSequence([](ReferralScreen* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) co_return;  // the panels stay as they are
        const backend::FlatAnswer flat(sent->body());
        // An empty history has its own expected answer, so it is tested before the ordinary
        // success. An answer that matches neither leaves the list empty and the notice hidden.
        if (backend::success::referralHistoryEmpty.passes(flat.value("message"), flat.value("status"))) {
            platform::Log::info("No Data ");
            co_return platform::show(self->emptyNotice, true);
        }
        if (!backend::success::referralHistory.passes(flat.value("message"), flat.value("status"))) co_return;
        const auto friends = WalletClient::readReferred(sent->body());
        for (std::size_t i = 0; i < friends.size(); ++i)
            if (self->makeRow && self->friendsContent)
                self->makeRow(*self->friendsContent, static_cast<int>(i), friends[i]);
        // A successful answer that yields no friends shows the notice as well.
        platform::show(self->emptyNotice, friends.empty());
    }(this, std::move(request)));
}

}  // namespace shell

/*
 * Watches the login and the room connection on every update and shows the matching window.
 * OnlineManager holds the state; onUpdate compares it with what it saw last and acts only on a
 * change. showDialog records the reason on display, and while there is one the plain reconnecting
 * window stays hidden. The retry and menu buttons clear the reason before they act.
 */
#include "online/ConnectionWindows.hpp"

#include "match/GameManager.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Application.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace online {

using platform::cat;
using platform::show;

ConnectionWindows* ConnectionWindows::of(platform::Device& device) {
    auto* root = device.findPath(kRoot);
    return root ? root->get<ConnectionWindows>() : nullptr;
}

void ConnectionWindows::onUpdate() {
    auto& online = OnlineManager::instance();
    // A count rather than a flag, so a second failure after a retry opens the dialog again even
    // with the same error.
    if (online.loginFailures() != loginFailuresSeen_) {
        loginFailuresSeen_ = online.loginFailures();
        showDialog(Reason::LoginFailed);
    }
    const bool lost = online.realtimeLost();
    // Only the update that first sees the loss gets in here; otherwise each one would start
    // another reconnect loop.
    if (lost && !wasLost_) {
        platform::Log::warn("realtime: the connection to the room service is lost");
        object().setAsLastSibling();
        if (inOnlineMatch()) showDialog(Reason::LostInMatch);
        startSequence(reconnectWhileLost());
    }
    // Reached again, or the session ended (a logout): the loop has nothing left to reach.
    if (!lost && wasLost_) stopAllSequences();
    // Set after both comparisons above, which need the value from the update before.
    wasLost_ = lost;
    // Read after showDialog may have set the reason, so a loss in a match shows the dialog alone.
    show(reconnectingWindow, lost && reason_ == Reason::None);
}

bool ConnectionWindows::inOnlineMatch() {
    // A loss in the menu, in a one-phone match or before the matchmaker has started gets no
    // dialog, only the reconnecting window.
    const auto& gm = match::GameManager::Instance();
    return device().findComponent<matchflow::GameGUIController>(true) && !gm.isLocalMultiplayer &&
           Matchmaker::of(device()).started();
}

platform::Task ConnectionWindows::reconnectWhileLost() {
    // The first attempt is made at once and the next after each wait, until the connection is no
    // longer lost.
    while (OnlineManager::instance().realtimeLost()) {
        OnlineManager::instance().reconnect();
        co_await platform::realSeconds(kReconnectSeconds);
    }
}

void ConnectionWindows::showDialog(Reason reason) {
    reason_ = reason;
    const auto& error = OnlineManager::instance().loginError();
    switch (reason) {
        case Reason::None: break;
        case Reason::LoginFailed:
            platform::setText(lostText,
                              cat("Could not sign in to the game service", error.empty() ? "" : " (" + error + ")",
                                  ". Online play is not available. Check your connection and try again."));
            break;
        case Reason::LostInMatch:
            platform::setText(lostText,
                              "The connection to the game server was lost. This match cannot go on, and no "
                              "winning is paid for it.");
            break;
    }
    // Over whatever scene has been loaded since the windows were made.
    if (reason != Reason::None) object().setAsLastSibling();
    // One window serves both reasons: a failed login can be retried, a lost match can only be
    // left. Reason::None hides the window and both buttons.
    show(retryButton, reason == Reason::LoginFailed);
    show(menuButton, reason == Reason::LostInMatch);
    show(lostWindow, reason != Reason::None);
}

void ConnectionWindows::retry() {
    showDialog(Reason::None);
    OnlineManager::instance().retryLogin();
}

void ConnectionWindows::backToMenu() {
    showDialog(Reason::None);
    // A match on screen is left through its own controller; the menu is loaded directly only when
    // there is none.
    if (auto* match = device().findComponent<matchflow::GameGUIController>(true)) return match->LeaveGame(true);
    device().loadScene("MenuScene");
}

void ConnectionWindows::closeApp() { device().service<platform::Application>().quit(); }

}  // namespace online

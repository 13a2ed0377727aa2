#include "online/InvitationDialog.hpp"

#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace online {

using platform::cat;

// An invitation waits in the online manager until a screen with this dialog is up and the
// one it shows is answered.
void InvitationDialog::onUpdate() {
    auto& online = OnlineManager::instance();
    if (!online.hasInvitation() || (window && window->activeSelf())) return;
    const auto invitation = online.takeInvitation();
    if (device().preferences().getInt(match::StaticStrings::PrivateRoomKey, 0) == 1) {
        platform::Log::info("Invitations OFF");
        return;
    }
    senderID_ = invitation->senderId;
    roomName_ = invitation->room;
    payout_ = invitation->payout;
    platform::setText(text, cat(invitation->senderName, " invites you to a private room."));
    platform::setText(payoutCoinsText, std::to_string(invitation->payout));
    platform::show(window, true);
}

// The room's payout stands until the joined room tells its own; an invitation this player
// sent is void once he goes to another's room.
void InvitationDialog::accept() {
    hide();
    if (roomName_.empty()) return;
    auto& gm = match::GameManager::Instance();
    gm.payoutCoins = platform::Money::coins(payout_);
    gm.invitationID.clear();
    Matchmaker::of(device()).join(roomName_);
}

void InvitationDialog::reject() { hide(); }

void InvitationDialog::hide() { platform::show(window, false); }

}  // namespace online

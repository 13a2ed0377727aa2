#include "online/FriendsPanel.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace online {

using platform::cat;
using platform::setText;

void FriendsPanel::open() {
    object().setActive(true);
    OnlineManager::instance().GetServiceFriends();
}

void FriendsPanel::onUpdate() {
    auto& online = OnlineManager::instance();
    // Invitations are per room: a new room's friends may all be asked again.
    const auto& room = Matchmaker::of(device()).roomCode();
    if (room != invitedRoom_) {
        invitedRoom_ = room;
        invited_.clear();
    }
    if (shownList_ != online.friendsLoaded()) rebuild();
    const auto& friends = online.friends();
    const bool mayInvite =
        Matchmaker::of(device()).createdPrivateRoom() && !Matchmaker::of(device()).roomCode().empty();
    for (std::size_t i = 0; i < rows_.size() && i < friends.size(); ++i) {
        const auto& id = friends[i].playerId;
        const bool invited = std::find(invited_.begin(), invited_.end(), id) != invited_.end();
        setText(rows_[i].status, online.isOnline(id) ? "Online" : "Offline");
        setText(rows_[i].inviteCaption, invited ? "Invited" : "Invite");
        if (rows_[i].invite) rows_[i].invite->interactable = mayInvite && !invited;
    }
}

void FriendsPanel::rebuild() {
    auto& online = OnlineManager::instance();
    shownList_ = online.friendsLoaded();
    for (auto& row : rows_) device().destroyImmediate(*row.root);
    rows_.clear();
    const auto& friends = online.friends();
    setText(emptyNote, shownList_ == 0   ? "Reading your friends..."
                       : friends.empty() ? "No friends yet. Add the players you meet in a match."
                                         : "");
    if (!list || !makeRow) return;
    for (int i = 0; i < static_cast<int>(friends.size()) && i < kMaxRows; ++i) {
        auto row = makeRow(*list, i);
        const auto& f = friends[static_cast<std::size_t>(i)];
        setText(row.name, f.displayName.empty() ? f.playerId : f.displayName);
        if (row.invite) row.invite->addListener([this, i] { challenge(i); });
        rows_.push_back(row);
    }
}

// The friend is asked into the private room this phone made: payout and room code.
void FriendsPanel::challenge(int position) {
    auto& online = OnlineManager::instance();
    const auto& friends = online.friends();
    if (position < 0 || position >= static_cast<int>(friends.size())) return;
    const auto& id = friends[static_cast<std::size_t>(position)].playerId;
    const auto& code = Matchmaker::of(device()).roomCode();
    if (code.empty()) return;
    platform::Log::info(cat("Challenge friend: ", id));
    // The invitation carries whole coins; the room's own "pc" tells the joiner the exact payout.
    const auto payout = match::GameManager::Instance().payoutCoins.wholeCoins();
    if (online.challengeFriend(id, cat(payout, ";", code))) invited_.push_back(id);
}

}  // namespace online

/*
 * Runs the friend list: it rebuilds the rows when the online manager has loaded a list, and
 * refreshes presence and button captions on each update. Rows and friends are matched by position,
 * so `rows_` must keep the order of the list. The row buttons lead to challenge() and remove(),
 * while addById() takes a typed id. The answers to adding and removing go to the message line.
 */
#include "online/FriendsPanel.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace online {

using platform::cat;
using platform::setText;
using Tone = platform::Dialog::Tone;

// Returns the id trimmed and in upper case, or an empty string if the length or a character does
// not fit. A space inside the id is refused, not skipped.
std::string FriendsPanel::readPlayerId(std::string_view typed) {
    const auto first = typed.find_first_not_of(" \t");
    // Blank input has to stop here, as substr() throws when its start is npos.
    if (first == std::string_view::npos) return {};
    // The + 1 counts the last character too: for "  AB " the first is at 2 and the last at 3, so 3
    // - 2 + 1 keeps two characters.
    typed = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    if (typed.size() != kPlayerIdLength) return {};
    std::string id;
    for (char c : typed) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return {};
        id += c;
    }
    return id;
}

std::string FriendsPanel::nameOf(const std::string& playerId, const std::string& displayName) {
    return displayName.empty() ? playerId : displayName;
}

void FriendsPanel::open() {
    object().setActive(true);
    say("");
    OnlineManager::instance().GetServiceFriends();
}

void FriendsPanel::say(const std::string& text, platform::Dialog::Tone tone) {
    platform::Dialog::write(message, text, tone);
}

// Decides what a row's button does: an invitation needs a private room made by this phone, with
// its code drawn and the room joined. Until then the button starts a challenge.
bool FriendsPanel::mayInvite() {
    auto& matchmaker = Matchmaker::of(device());
    // The code is drawn before the room is made, and drawn again if it is taken.
    return matchmaker.createdPrivateRoom() && !matchmaker.roomCode().empty() &&
           device().service<platform::RealtimeClient>().inRoom();
}

void FriendsPanel::onUpdate() {
    auto& online = OnlineManager::instance();
    // Invitations are per room: a new room's friends may all be asked again.
    const auto& room = Matchmaker::of(device()).roomCode();
    if (room != invitedRoom_) {
        invitedRoom_ = room;
        invited_.clear();
    }
    // Compares the load count, so a list read again is noticed even when it has the same length.
    if (shownList_ != online.friendsLoaded()) rebuild();
    const auto& ownId = online.PlayerServiceId();
    setText(ownIdText, ownId.empty() ? "Not signed in to the game service" : cat("Your player id: ", ownId));
    const auto& friends = online.friends();
    const bool inviting = mayInvite();
    // Bounded by both sizes, since there are no rows at all when `list` or `makeRow` is not set,
    // and a newly loaded list may differ in length.
    for (std::size_t i = 0; i < rows_.size() && i < friends.size(); ++i) {
        const auto& id = friends[i].playerId;
        const bool invited = std::find(invited_.begin(), invited_.end(), id) != invited_.end();
        setText(rows_[i].status, online.isOnline(id) ? "Online" : "Offline");
        setText(rows_[i].inviteCaption, !inviting ? "Challenge" : invited ? "Invited" : "Invite");
        // Blocks only a second invitation to the same room; a "Challenge" button stays usable.
        if (rows_[i].invite) rows_[i].invite->interactable = !inviting || !invited;
    }
}

void FriendsPanel::rebuild() {
    auto& online = OnlineManager::instance();
    // Stored before the early return below, which would otherwise leave the counts different and
    // cause a rebuild on each update.
    shownList_ = online.friendsLoaded();
    for (auto& row : rows_) device().destroyImmediate(*row.root);
    rows_.clear();
    const auto& friends = online.friends();
    setText(emptyNote, shownList_ == 0   ? "Reading your friends..."
                       : friends.empty() ? "No friends yet. Add the players you meet in a match, or type a "
                                           "friend's player id below."
                                         : "");
    if (!list || !makeRow) return;
    for (int i = 0; i < static_cast<int>(friends.size()); ++i) {
        auto row = makeRow(*list, i);
        const auto& f = friends[static_cast<std::size_t>(i)];
        setText(row.name, nameOf(f.playerId, f.displayName));
        // The listener keeps a position, which is looked up in the current list when the button is
        // pressed; challenge() and remove() therefore check its range.
        if (row.invite) row.invite->addListener([this, i] { challenge(i); });
        if (row.remove) row.remove->addListener([this, i] { remove(i); });
        rows_.push_back(row);
    }
    if (listView) listView->fitContent();
}

// Into the private room this phone made (payout and room code), or, without one, a
// challenge at a table the player picks next.
void FriendsPanel::challenge(int position) {
    auto& online = OnlineManager::instance();
    const auto& friends = online.friends();
    if (position < 0 || position >= static_cast<int>(friends.size())) return;
    // A copy, so the id and name stay valid even if the list changes during the calls below.
    const auto f = friends[static_cast<std::size_t>(position)];
    if (!mayInvite()) {
        platform::Log::info(cat("Challenge friend: ", f.playerId));
        object().setActive(false);
        if (onChallenge) onChallenge(f.playerId, nameOf(f.playerId, f.displayName));
        return;
    }
    platform::Log::info(cat("Invite friend: ", f.playerId));
    // The invitation carries whole coins; the room's own "pc" tells the joiner the exact payout.
    const auto payout = match::GameManager::Instance().payoutCoins.wholeCoins();
    // A payout of 500 and the code "1234" make "500;1234". The friend counts as invited only if
    // the send succeeded, so after a failure the button can be pressed again.
    if (online.challengeFriend(f.playerId, cat(payout, ";", Matchmaker::of(device()).roomCode())))
        invited_.push_back(f.playerId);
}

void FriendsPanel::remove(int position) {
    auto& online = OnlineManager::instance();
    const auto& friends = online.friends();
    if (position < 0 || position >= static_cast<int>(friends.size())) return;
    const auto f = friends[static_cast<std::size_t>(position)];
    const auto name = nameOf(f.playerId, f.displayName);
    say(cat("Removing ", name, "..."));
    online.removeFriend(f.playerId, [this, alive = std::weak_ptr<int>(alive_), name](bool ok, const std::string& e) {
        // The panel may be gone when the answer comes, and say() needs its message line. The name
        // was captured because the friend may have left the list by then.
        if (alive.expired()) return;
        if (ok) return say(cat(name, " is no longer on your list."), Tone::Success);
        say(cat("Could not remove ", name, ": ", e), Tone::Error);
    });
}

void FriendsPanel::addById() {
    if (!idField) return;
    auto& online = OnlineManager::instance();
    const auto id = readPlayerId(idField->text());
    if (id.empty())
        return say(cat("A player id has ", kPlayerIdLength, " characters, each 0-9 or A-F. Ask your friend for his."),
                   Tone::Error);
    if (id == online.PlayerServiceId()) return say("That is your own player id.", Tone::Error);
    say("Adding the friend...");
    online.addFriend(id, [this, alive = std::weak_ptr<int>(alive_)](bool ok, const std::string& e) {
        if (alive.expired()) return;
        // Emptied only on success, so that a refused id stays in the field to be corrected or
        // tried again.
        if (ok && idField) idField->setText("");
        if (ok) return say("Friend added.", Tone::Success);
        // An error without a text still gives the player a reason to read.
        say(cat("Could not add the friend: ", e.empty() ? "no answer" : e), Tone::Error);
    });
}

}  // namespace online

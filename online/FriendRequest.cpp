/*
 * Passes friend requests between the phones of a match over the realtime client. friendAdded()
 * raises the event, onRequest() on a receiving phone stores the sender and opens the dialog, and
 * accept() adds that stored sender through the online manager. The listener lives from onCreate()
 * to onDestroy().
 */
#include "online/FriendRequest.hpp"

#include "match/rules/MatchEvents.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace online {

using platform::cat;

void FriendRequest::onCreate() {
    listener_ = device().service<platform::RealtimeClient>().addEventListener([this](const platform::RealtimeEvent& e) {
        if (e.code == match::rules::FriendAdded) onRequest(e.senderActor);
    });
}

void FriendRequest::onDestroy() {
    if (listener_) device().service<platform::RealtimeClient>().removeListener(listener_);
    // Zero stands for no listener, so a repeated call removes nothing.
    listener_ = 0;
}

void FriendRequest::friendAdded(const std::string& playerId) {
    platform::Log::info(cat("Added friend successfully: ", playerId));
    device().service<platform::RealtimeClient>().raiseEvent(match::rules::FriendAdded, std::int32_t{1});
    OnlineManager::instance().GetServiceFriends(true);
}

void FriendRequest::onRequest(int senderActor) {
    auto& realtime = device().service<platform::RealtimeClient>();
    const auto id = realtime.nicknameOf(senderActor);
    // The nickname serves as the player id; without one there is nobody to add, and no dialog
    // opens.
    if (id.empty()) return;
    const auto name = realtime.playerProperty(senderActor, "name").value_or(id);
    // A later request replaces the one on screen, so accept() adds the latest sender.
    friendId_ = id;
    friendName_ = name;
    platform::setText(text, cat(name, " want to add you to Friends"));
    platform::show(window, true);
}

void FriendRequest::accept() {
    platform::show(window, false);
    if (friendId_.empty()) return;
    // Told only once the service took it: a refused add (a full list, say) is no friendship.
    OnlineManager::instance().addFriend(
        friendId_, [this, alive = std::weak_ptr<int>(alive_), name = friendName_](bool ok, const std::string& error) {
            if (alive.expired()) return;
            // Uses the name captured with the request, as `friendName_` may belong to another
            // sender by now.
            platform::setText(addedText, ok ? std::string("You are friends now.")
                                            : cat("Could not add ", name, " as a friend: ", error));
            platform::show(addedWindow, true);
        });
}

void FriendRequest::reject() { platform::show(window, false); }

}  // namespace online

/*
 * Holds one challenge until the matchmaker's private room has a code and has been joined. begin()
 * stores the friend and the payout, and onUpdate() then waits, drops the challenge or sends it. A
 * non-empty `friendId_` is what marks a challenge as pending.
 */
#include "online/FriendChallenge.hpp"

#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace online {

using platform::cat;

void FriendChallenge::begin(const std::string& friendId, std::int64_t payout) {
    friendId_ = friendId;
    payout_ = payout;
    sent_ = false;
}

void FriendChallenge::onUpdate() {
    if (friendId_.empty()) return;
    auto& matchmaker = Matchmaker::of(device());
    if (!matchmaker.searching() || !matchmaker.createdPrivateRoom()) {
        platform::Log::info(cat("challenge of ", friendId_, " dropped: the room for it was not made"));
        friendId_.clear();
        return;
    }
    // The code is drawn before the room is made, and drawn again if it is taken.
    if (matchmaker.roomCode().empty() || !device().service<platform::RealtimeClient>().inRoom()) return;
    sent_ = OnlineManager::instance().challengeFriend(friendId_, cat(payout_, ";", matchmaker.roomCode()));
    // Cleared whatever the send returned, so each challenge is tried once and `sent_` keeps the
    // result.
    friendId_.clear();
}

}  // namespace online

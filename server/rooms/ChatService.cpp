/*
 * Routes chat traffic between connections: channel messages, private messages and online status
 * all end up in a delivery queue per connection, which the connection empties by polling. A player
 * may hold several connections, so status belongs to the player and is worked out from all of
 * them. Channel membership and follows are stored twice, once in the peer and once in an index
 * from channel or player to peers, and both sides must change together. A queue that overflows is
 * only noted while messages fan out; the connection is dropped when the request ends in finish().
 */
#include "server/rooms/ChatService.hpp"

#include <algorithm>

#include "platform/Log.hpp"

namespace server {

using platform::cat;
using platform::ChatStatus;
using platform::Log;

namespace {

// A message may be empty; otherwise it is held to the rules of a name.
std::optional<std::string> badMessage(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return badName("message", text, ChatService::kMaxTextBytes);
}

}  // namespace

std::optional<PeerId> ChatService::connect(std::string playerId) {
    // A refused id leaves no trace, as the check comes before a peer number is used up.
    if (auto bad = badName("player id", playerId, kMaxPlayerIdBytes)) {
        Log::warn(cat("chat: connect refused: ", *bad));
        return std::nullopt;
    }
    const PeerId id = nextPeer_++;
    // The index is filled first because the next line moves the name away.
    peersOfPlayer_[playerId].insert(id);
    peers_[id].player = std::move(playerId);
    return id;
}

void ChatService::disconnect(PeerId peer) {
    if (!connected(peer)) {
        Log::warn(cat("chat: disconnect of unknown peer ", peer, " ignored"));
        return;
    }
    forget(peer);
    finish();
}

// Removes a peer from every index, then tells the player's followers if this made him go offline.
// It may note new overflows, so callers go on to finish().
void ChatService::forget(PeerId peer) {
    Peer& p = peers_.at(peer);
    // Copied, since the peer that holds the name is erased before the announcement needs it.
    const std::string player = p.player;
    // Taken while the peer still counts, so that it can be compared with the status after removal.
    const ChatStatus before = statusOf(player);
    for (const auto& channel : p.channels) {
        auto& subscribers = subscribers_[channel];
        subscribers.erase(peer);
        if (subscribers.empty()) subscribers_.erase(channel);
    }
    for (const auto& followed : p.followed) {
        auto& followers = followers_[followed];
        followers.erase(peer);
        if (followers.empty()) followers_.erase(followed);
    }
    auto& own = peersOfPlayer_[player];
    own.erase(peer);
    if (own.empty()) peersOfPlayer_.erase(player);
    peers_.erase(peer);
    // Comes last: the peer is out of followers_ by now, so a player who follows himself causes no
    // delivery to the connection just erased.
    announceIfChanged(player, before);
}

RoomOutcome ChatService::subscribe(PeerId peer, std::string channel) {
    constexpr std::string_view request = "subscribe";
    auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse(request, peer, "unknown peer");
    if (auto bad = badName("channel", channel, kMaxChannelBytes)) return refuse(request, peer, *bad);
    // Subscribing again to a held channel passes even at the limit, and is answered with another
    // Subscribed.
    if (!it->second.channels.contains(channel) && it->second.channels.size() >= kMaxChannelsPerPeer)
        return refuse(request, peer, cat("already on ", kMaxChannelsPerPeer, " channels"));
    it->second.channels.insert(channel);
    subscribers_[channel].insert(peer);
    enqueue(peer, platform::Subscribed{std::move(channel)});
    return finish();
}

RoomOutcome ChatService::unsubscribe(PeerId peer, std::string_view channel) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse("unsubscribe", peer, "unknown peer");
    const auto known = it->second.channels.find(channel);
    if (known == it->second.channels.end()) return refuse("unsubscribe", peer, "not on that channel");
    it->second.channels.erase(known);
    const auto subscribers = subscribers_.find(channel);
    // The entry must exist, because a channel in the peer's own set always has that peer in the
    // index.
    subscribers->second.erase(peer);
    if (subscribers->second.empty()) subscribers_.erase(subscribers);
    return finish();
}

RoomOutcome ChatService::publish(PeerId peer, std::string_view channel, std::string text) {
    constexpr std::string_view request = "publish";
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse(request, peer, "unknown peer");
    if (!it->second.channels.contains(channel)) return refuse(request, peer, "not on that channel");
    if (auto bad = badMessage(text)) return refuse(request, peer, *bad);
    const platform::ChannelMessage message{std::string(channel), it->second.player, std::move(text)};
    // The sender is a subscriber too, so he receives his own message.
    for (const PeerId subscriber : subscribers_.find(channel)->second) enqueue(subscriber, message);
    return finish();
}

RoomOutcome ChatService::sendPrivate(PeerId peer, std::string_view to, std::string text) {
    constexpr std::string_view request = "private message";
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse(request, peer, "unknown peer");
    if (auto bad = badMessage(text)) return refuse(request, peer, *bad);
    const auto receivers = peersOfPlayer_.find(to);
    if (receivers == peersOfPlayer_.end()) return refuse(request, peer, "that player is not connected");
    // The sender is the player this connection authenticated as, whatever the text says.
    const platform::PrivateMessage message{it->second.player, std::move(text)};
    // Each connection of the receiver gets a copy; the sender's own connections get none unless he
    // writes to himself.
    for (const PeerId receiver : receivers->second) enqueue(receiver, message);
    return finish();
}

RoomOutcome ChatService::setStatus(PeerId peer, ChatStatus status) {
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse("set status", peer, "unknown peer");
    // Followers see the player, not the connection: with two connections Online, setting one to
    // Offline leaves him Online and nothing is announced.
    const ChatStatus before = statusOf(it->second.player);
    it->second.status = status;
    announceIfChanged(it->second.player, before);
    return finish();
}

RoomOutcome ChatService::follow(PeerId peer, const std::vector<std::string>& players) {
    constexpr std::string_view request = "follow";
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse(request, peer, "unknown peer");
    // All names are checked before the first is added, so one bad name leaves the follows as they
    // were.
    for (const auto& player : players)
        if (auto bad = badName("player id", player, kMaxPlayerIdBytes)) return refuse(request, peer, *bad);
    auto& followed = it->second.followed;
    for (const auto& player : players) {
        // Names already followed, or repeated in the list, neither count towards the limit nor
        // send a second status.
        if (followed.contains(player)) continue;
        if (followed.size() >= kMaxFollowed)
            return refuse(request, peer, cat("already following ", kMaxFollowed, " players"));
        followed.insert(player);
        followers_[player].insert(peer);
        // The follower learns the current status at once; a player who is not connected can be
        // followed and reads as Offline.
        enqueue(peer, platform::StatusUpdate{player, statusOf(player)});
    }
    return finish();
}

RoomOutcome ChatService::unfollow(PeerId peer, const std::vector<std::string>& players) {
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return refuse("unfollow", peer, "unknown peer");
    for (const auto& player : players) {
        // Skipping names not followed also keeps the lookup below from creating an empty entry.
        if (it->second.followed.erase(player) == 0) continue;
        auto& followers = followers_[player];
        followers.erase(peer);
        if (followers.empty()) followers_.erase(player);
    }
    return finish();
}

std::vector<platform::ChatDelivery> ChatService::poll(PeerId peer) {
    const auto it = peers_.find(peer);
    // An unknown peer gets the same empty answer as one with nothing waiting.
    if (it == peers_.end()) return {};
    return it->second.queue.take();
}

// Online if at least one connection is Online; Offline if none is, or if the player has no
// connection.
ChatStatus ChatService::statusOf(std::string_view player) const {
    const auto own = peersOfPlayer_.find(player);
    if (own == peersOfPlayer_.end()) return ChatStatus::Offline;
    for (const PeerId peer : own->second)
        if (peers_.at(peer).status == ChatStatus::Online) return ChatStatus::Online;
    return ChatStatus::Offline;
}

void ChatService::announceIfChanged(const std::string& player, ChatStatus before) {
    const ChatStatus now = statusOf(player);
    if (now == before) return;
    const auto followers = followers_.find(player);
    if (followers == followers_.end()) return;
    for (const PeerId follower : followers->second) enqueue(follower, platform::StatusUpdate{player, now});
}

// The peer must be connected, or at() throws. Callers may be looping over an index set here, so an
// overflowing peer is only noted, since forgetting it now would change that set. For the same
// reason deliveryNotifier_ must not alter subscriptions, follows or connections.
void ChatService::enqueue(PeerId peerId, platform::ChatDelivery delivery) {
    switch (peers_.at(peerId).queue.push(std::move(delivery), kMaxPendingDeliveries)) {
        case PeerQueue<platform::ChatDelivery>::Pushed::Queued:
            if (deliveryNotifier_) deliveryNotifier_(peerId);
            break;
        case PeerQueue<platform::ChatDelivery>::Pushed::Overflowed: overflowed_.push_back(peerId); break;
        case PeerQueue<platform::ChatDelivery>::Pushed::Ignored: break;
    }
}

RoomOutcome ChatService::finish() {
    // Dropping a peer can announce a status that overflows a follower's queue, so the loop runs
    // until no more are noted.
    while (!overflowed_.empty()) {
        const PeerId peer = overflowed_.back();
        overflowed_.pop_back();
        // A noted peer may have disconnected meanwhile.
        if (!connected(peer)) continue;
        Log::error(cat("chat: peer ", peer, " left ", kMaxPendingDeliveries, " deliveries unread; disconnected"));
        forget(peer);
        // Called once the peer is out of all indexes.
        if (dropNotifier_) dropNotifier_(peer);
    }
    // Reports success even when the requesting peer was itself among those dropped.
    return {true, {}};
}

RoomOutcome ChatService::refuse(std::string_view request, PeerId peer, std::string reason) {
    refusalLog_.write(platform::LogLevel::Warn, cat("peer ", peer), cat("chat: refusals of ", request),
                      cat("chat: ", request, " by peer ", peer, " refused: ", reason));
    return {false, std::move(reason)};
}

}  // namespace server

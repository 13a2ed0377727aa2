#pragma once
// The chat beside the rooms, without any transport: peers known by their authenticated
// player id, channels, private messages to a player (every connection of his), and the
// online status of a player pushed to the peers that follow him. Single-threaded, like
// the room service: what a request causes is queued per peer until its transport polls.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LogLimiter.hpp"
#include "server/rooms/PeerQueue.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace server {

class ChatService {
public:
    static constexpr std::size_t kMaxPlayerIdBytes = 64;
    static constexpr std::size_t kMaxChannelBytes = 64;
    static constexpr std::size_t kMaxTextBytes = 4096;
    static constexpr std::size_t kMaxChannelsPerPeer = 32;
    static constexpr std::size_t kMaxFollowed = 500;
    static constexpr std::size_t kMaxPendingDeliveries = 4096;

    void setDeliveryNotifier(std::function<void(PeerId)> notifier) { deliveryNotifier_ = std::move(notifier); }
    void setDropNotifier(std::function<void(PeerId)> notifier) { dropNotifier_ = std::move(notifier); }
    // Tells the refusals held back from the log in intervals that are over; the transport's
    // loop calls it.
    void tellHeldBackRefusals() { refusalLog_.sweep(); }

    // playerId has been authenticated by the transport.
    std::optional<PeerId> connect(std::string playerId);
    void disconnect(PeerId peer);
    bool connected(PeerId peer) const { return peers_.contains(peer); }

    RoomOutcome subscribe(PeerId peer, std::string channel);
    RoomOutcome unsubscribe(PeerId peer, std::string_view channel);
    // To every subscriber of the channel, the sender included.
    RoomOutcome publish(PeerId peer, std::string_view channel, std::string text);
    // To every connection of the player `to`; refused when he has none.
    RoomOutcome sendPrivate(PeerId peer, std::string_view to, std::string text);
    RoomOutcome setStatus(PeerId peer, platform::ChatStatus status);
    // The peer hears each followed player's status now and at each change.
    RoomOutcome follow(PeerId peer, const std::vector<std::string>& players);
    RoomOutcome unfollow(PeerId peer, const std::vector<std::string>& players);

    std::vector<platform::ChatDelivery> poll(PeerId peer);
    platform::ChatStatus statusOf(std::string_view player) const;

private:
    struct Peer {
        std::string player;
        platform::ChatStatus status = platform::ChatStatus::Offline;
        std::set<std::string, std::less<>> channels;
        std::set<std::string, std::less<>> followed;
        PeerQueue<platform::ChatDelivery> queue;
    };

    RoomOutcome refuse(std::string_view request, PeerId peer, std::string reason);
    RoomOutcome finish();
    void enqueue(PeerId peer, platform::ChatDelivery delivery);
    // Tells the followers when the player's status differs from `before`.
    void announceIfChanged(const std::string& player, platform::ChatStatus before);
    void forget(PeerId peer);

    std::map<PeerId, Peer> peers_;
    std::map<std::string, std::set<PeerId>, std::less<>> peersOfPlayer_;
    std::map<std::string, std::set<PeerId>, std::less<>> subscribers_;
    std::map<std::string, std::set<PeerId>, std::less<>> followers_;
    std::vector<PeerId> overflowed_;
    std::function<void(PeerId)> deliveryNotifier_;
    std::function<void(PeerId)> dropNotifier_;
    PeerId nextPeer_ = 1;
    // A client that repeats a refused request forever writes a few lines every interval.
    platform::LogLimiter refusalLog_;
};

}  // namespace server

#pragma once
// The realtime room service without any transport: peers, rooms, actors, the master
// client, events, remote calls with their buffer, and properties. Single-threaded and
// deterministic: every request is handled at once, and what it causes for other peers is
// queued per peer until that peer's transport polls it, in the order it happened.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/rooms/PeerQueue.hpp"
#include "server/rooms/RoomMatch.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace server {

class RoomService {
public:
    static constexpr std::size_t kMaxNicknameBytes = 64;
    static constexpr std::size_t kMaxRoomNameBytes = 64;
    static constexpr std::size_t kMaxCallNameBytes = 64;
    static constexpr std::size_t kMaxPropertyKeyBytes = 32;
    static constexpr std::size_t kMaxTextBytes = 4096;  // event texts, call arguments, property values
    static constexpr std::size_t kMaxPropertiesPerOwner = 32;
    static constexpr int kMaxPlayersPerRoom = 16;
    static constexpr std::size_t kMaxBufferedCalls = 1024;
    // A peer that lets this many deliveries pile up has stopped reading; it is disconnected.
    static constexpr std::size_t kMaxPendingDeliveries = 4096;

    RoomService();

    // A transport that serves peers from other threads or sockets is told when a peer has
    // new deliveries, and when the service dropped a peer (it stopped reading). Both are
    // called inside the request that caused them.
    void setDeliveryNotifier(std::function<void(PeerId)> notifier) { deliveryNotifier_ = std::move(notifier); }
    void setDropNotifier(std::function<void(PeerId)> notifier) { dropNotifier_ = std::move(notifier); }
    // Told the result of a match the room checked when its winner is known, and again with
    // every place when it is over (a match of two is both at once).
    void setResultNotifier(std::function<void(const MatchResult&)> notifier) { resultNotifier_ = std::move(notifier); }

    // Answers the new peer's id, or nothing when the nickname is refused.
    std::optional<PeerId> connect(std::string nickname);
    // Leaves the peer's room first; its pending deliveries are dropped.
    void disconnect(PeerId peer);
    bool connected(PeerId peer) const;

    // Create, join and random join answer at once and also queue a RoomJoined answer for
    // the peer, refused or not (an unknown peer gets nothing).
    // An empty name lets the service name the room.
    RoomOutcome createRoom(PeerId peer, std::string name, RoomOptions options);
    RoomOutcome joinRoom(PeerId peer, std::string_view name);
    // The oldest open, visible, not full room whose listed properties hold the expected
    // values and, unless expectedMaxPlayers is 0, that holds that many players.
    RoomOutcome joinRandomRoom(PeerId peer, const PropertyMap& expected, int expectedMaxPlayers = 0);
    RoomOutcome leaveRoom(PeerId peer);

    RoomOutcome setRoomOpen(std::string_view room, bool open);
    RoomOutcome setRoomVisible(std::string_view room, bool visible);
    // The same, asked by a peer: only for the room it is in.
    RoomOutcome setRoomOpen(PeerId peer, bool open);
    RoomOutcome setRoomVisible(PeerId peer, bool visible);
    // Set by a member of the room; every actor of the room, the setter included, is told.
    RoomOutcome setRoomProperty(PeerId peer, std::string key, std::string value);
    RoomOutcome setActorProperty(PeerId peer, std::string key, std::string value);

    // To every other actor of the peer's room (or to every actor, the sender included). A
    // table's start (171, 174) in a room of people only begins a checked match: from then on
    // each roll, move and hand-over is checked with the rules core, and one it refuses is
    // dropped with a warning, not relayed to anyone.
    RoomOutcome raiseEvent(PeerId peer, int code, platform::EventContent content,
                           platform::Audience audience = platform::Audience::Others);
    // To every actor of the room, the sender included; a buffered call is also replayed to
    // actors who join later, until its sender leaves.
    RoomOutcome callRemote(PeerId peer, std::string name, platform::EventContent argument, bool buffered);

    // Takes everything queued for the peer, oldest first.
    std::vector<Delivery> poll(PeerId peer);
    std::size_t pendingDeliveries(PeerId peer) const;

    std::optional<std::string> roomOf(PeerId peer) const;
    int actorOf(PeerId peer) const;  // 0 outside a room
    bool hasRoom(std::string_view room) const;
    std::vector<std::string> roomNames() const;  // oldest first
    // The lobby's list: every visible room, oldest first, with its listed properties only.
    std::vector<RoomListing> roomList() const;
    std::vector<platform::RoomPlayer> players(std::string_view room) const;
    int masterActor(std::string_view room) const;  // 0 for no such room
    std::optional<std::string> roomProperty(std::string_view room, std::string_view key) const;
    std::optional<std::string> actorProperty(std::string_view room, int actor, std::string_view key) const;
    std::size_t bufferedCalls(std::string_view room) const;
    // The match the player plays in his room: the one under way, else the room's next. An
    // entry fee paid meanwhile belongs to it.
    std::optional<std::string> matchOfPlayer(std::string_view nickname) const;
    // The command log of the room's checked match, empty when none runs.
    std::vector<std::string> commandLog(std::string_view room) const;
    // The room's checked match, none when none runs.
    const RoomMatch* match(std::string_view room) const;

private:
    struct Actor {
        int number = 0;
        PeerId peer = 0;
        std::string nickname;
        PropertyMap properties;
    };
    struct Room {
        std::string name;
        std::uint64_t age = 0;  // creation order, for random join
        RoomOptions options;
        std::vector<Actor> actors;  // by actor number
        int nextActor = 1;
        std::vector<platform::RemoteCall> buffer;
        std::optional<RoomMatch> match;
        int matchesStarted = 0;
        bool computerSeats = false;  // filled up with computer seats after the wait (173)
        bool toldWinner = false;
        bool toldOver = false;
    };
    struct Peer {
        std::string nickname;
        std::string room;  // "" outside a room
        int actor = 0;
        PeerQueue<Delivery> queue;
    };

    RoomOutcome refuse(std::string_view request, PeerId peer, std::string reason);
    RoomOutcome refuseJoin(std::string_view request, PeerId peer, std::string reason);
    RoomOutcome finish(RoomOutcome outcome);
    Peer* findPeer(PeerId peer);
    const Peer* findPeer(PeerId peer) const;
    Room* findRoom(std::string_view name);
    const Room* findRoom(std::string_view name) const;
    Room* roomOfPeer(const Peer& peer);
    Actor* actorOfPeer(Room& room, const Peer& peer);
    static std::optional<std::string> joinRefusal(const Room& room);
    static bool matches(const Room& room, const PropertyMap& expected);
    static std::vector<platform::RoomPlayer> playersOf(const Room& room);
    std::vector<const Room*> roomsByAge() const;
    std::string serviceRoomName();
    void admit(PeerId peerId, Room& room);
    void removeFromRoom(PeerId peerId);
    void enqueue(PeerId peer, Delivery delivery);
    void enqueueToRoom(const Room& room, const Delivery& delivery, PeerId except = 0);
    void dropOverflowedPeers();
    // The match side of an event: starts, checks; the refusal when it may not be relayed.
    std::optional<std::string> refereeEvent(Room& room, const Peer& sender, int code,
                                            const platform::EventContent& content);
    void tellResultIfDecided(Room& room);
    std::string nextMatchId(const Room& room) const;
    void forget(PeerId peer);
    void replaceConnectionsOf(const std::string& nickname);

    std::map<PeerId, Peer> peers_;
    std::multimap<std::string, PeerId, std::less<>> byNickname_;
    std::map<std::string, Room, std::less<>> rooms_;
    std::function<void(PeerId)> deliveryNotifier_;
    std::function<void(PeerId)> dropNotifier_;
    std::function<void(const MatchResult&)> resultNotifier_;
    PeerId nextPeer_ = 1;
    std::uint64_t nextServiceName_ = 1;
    std::uint64_t nextRoomAge_ = 1;
    std::string instance_;
    std::vector<PeerId> overflowed_;
};

}  // namespace server

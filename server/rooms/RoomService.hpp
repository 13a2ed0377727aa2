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
#include <set>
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
    // Told when a match starts (171, 174), with the table its fees must be for. Once it is set,
    // every match waits for setPayers before its first roll.
    void setMatchStartNotifier(std::function<void(const MatchStart&)> notifier) {
        startNotifier_ = std::move(notifier);
    }
    // The players of the match whose entry fees must be booked before it begins, and each fee
    // as it is booked. A match that does not get them in time is called off.
    void setPayers(std::string_view matchId, const std::vector<std::string>& players);
    void feeBooked(std::string_view matchId, std::string_view playerId);

    // The operator's settings for computer seats, clocks and starts; a match keeps those it began with.
    void setPolicy(const RoomPolicy& policy) { policy_ = policy; }
    const RoomPolicy& policy() const { return policy_; }
    // The server is stopping: no room is made or joined and no match starts any more, and every
    // match under way ends now as the room has it (its phones are told `why`, each seat still
    // racing has its fee back, a winner already known keeps his prize); the results go to the
    // result notifier at once. Answers how many matches it ended.
    int drain(const std::string& why);

    // The service's clock in seconds: what the rooms do by themselves falls due as it goes on.
    // It never goes back; the transports move it (the network's real time, a test's virtual time).
    void advanceClock(double now);
    double now() const { return now_; }
    // When some room next does something by itself; infinity when none will.
    double nextDue() const;
    // Where each match's secret dice seed comes from (the system's generator by default; a
    // seeded one makes a test or the simulator replay).
    void setSeedSource(std::function<platform::FairDraws::Seed()> source) { seedSource_ = std::move(source); }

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

    // To every other actor of the peer's room (or to every actor, the sender included). The
    // master's start (171, 174) begins the room's match, which decides from then on: a roll
    // (50) is a request the room answers with its own die, and each roll, move and hand-over
    // goes to every actor once the match takes it; one it refuses is answered to its sender
    // alone (EventRefusal), with the rules core's reason.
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
        bool frozen = false;         // 173 or a start: what the match depends on no longer changes
        double lastArrival = -1;     // of someone after its creator; -1 none yet
        double scheduledAt = -1;     // the match's next step in the schedule; -1 none
        bool toldWinner = false;
        bool toldOver = false;
    };
    struct Peer {
        std::string nickname;
        std::string room;  // "" outside a room
        int actor = 0;
        double searchingSince = -1;  // entered a room to find a match; -1 not looking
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
    bool isMaster(const Room& room, const Peer& peer) const;
    RoomOutcome startEvent(Room& room, PeerId peer, int code, platform::EventContent content,
                           platform::Audience audience);
    std::optional<std::string> computerFillRefusal(const Room& room, const Peer& master) const;
    RoomOutcome matchEvent(Room& room, PeerId peer, int code, const platform::EventContent& content);
    // Answered to the sender alone; the network transport also answers the request as refused.
    RoomOutcome refuseEvent(PeerId peer, const Room& room, int code, int refusal, const std::string& reason);
    // The match's own messages to every actor, from the player who made them or from the room.
    void deliverRelays(const Room& room, const std::vector<RoomMatch::Relay>& relays);
    void schedule(Room& room);
    Room* roomOfMatch(std::string_view matchId);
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
    std::function<void(const MatchStart&)> startNotifier_;
    std::function<platform::FairDraws::Seed()> seedSource_;
    RoomPolicy policy_;
    double now_ = 0;
    std::set<std::pair<double, std::string>> schedule_;  // (due, room)
    std::map<std::string, std::string, std::less<>> matchRooms_;
    PeerId nextPeer_ = 1;
    std::uint64_t nextServiceName_ = 1;
    std::uint64_t nextRoomAge_ = 1;
    std::string instance_;
    std::vector<PeerId> overflowed_;
    bool draining_ = false;
    static constexpr const char* kStopping = "the server is stopping";
};

}  // namespace server

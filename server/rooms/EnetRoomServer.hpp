#pragma once
// The room service and its chat on the network: ENet over UDP, one reliable ordered
// channel per connection. The room logic stays in RoomService and ChatService; this is
// a transport beside the in-process one.
//
// A connection's first message must authenticate it (player id and the realtime token the
// game-backend service issued); the player id it proves is its nickname in every room and
// the sender of its chat messages. A connection that does not authenticate in time, or
// whose token does not check, is closed.
//
// Shards: one ENet host holds at most 4,095 peers, so the server runs several hosts, all
// bound to the same UDP port (SO_REUSEPORT: the kernel keeps each client on one socket),
// driven by one thread per core it is given. The services are shared behind one lock; each
// shard sends what they queued for its own peers.
//
// Outside input is bounded where it enters: connections per client address, a full shard
// trading its quietest connection for a newcomer, the bytes waiting for each peer, malformed
// messages, and the log lines all of these write.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace server {

class RoomService;
class ChatService;
class EnetShard;
class ShardThread;
struct RoomServerCore;
struct MatchResult;
struct MatchStart;

class EnetRoomServer {
public:
    using Authenticator = std::function<bool(const std::string& playerId, const std::string& token)>;
    // One ENet host has 4,095 slots; a shard keeps a few free for newcomers' handshakes, which
    // take a slot before the shard hears of them, to be let in or refused.
    static constexpr int kSpareSlots = 32;
    static constexpr int kMaxPeersPerShard = 4095 - kSpareSlots;

    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;  // 0 picks a free one
        int shards = 1;
        // Connections a shard keeps; its ENet host has a few slots more for newcomers'
        // handshakes, 4,095 at most in all.
        int peersPerShard = kMaxPeersPerShard;
        double authenticationSeconds = 10;
        int threads = 1;  // network threads, one per core the service may use; shards are dealt out to them
        int connectionsPerAddress = 64;  // of one client address, over every shard
        // A full shard closes the connection quiet longest, when that is at least this, for a newcomer.
        double idleGraceSeconds = 5;
        // Bytes queued for one peer that ENet has not yet freed (acknowledged); a peer past it
        // has stopped reading and is dropped.
        std::size_t maxWaitingBytes = std::size_t{1} << 20;
        int malformedBeforeClose = 20;  // malformed messages a connection may send before it is closed
    };

    // Binds and starts serving at once; throws when the port cannot be bound. The
    // authenticator is called from the shards' threads.
    EnetRoomServer(Options options, Authenticator authenticator);
    ~EnetRoomServer();
    EnetRoomServer(const EnetRoomServer&) = delete;
    EnetRoomServer& operator=(const EnetRoomServer&) = delete;

    std::uint16_t port() const;
    // Authenticated connections, over every shard.
    std::size_t connections() const;
    // Told each decided result of a checked match, on a shard's thread with the services locked.
    void setResultNotifier(std::function<void(const MatchResult&)> notifier);
    // Told each start of a match (its table, its people), likewise.
    void setMatchStartNotifier(std::function<void(const MatchStart&)> notifier);
    // Runs `look` with the services locked (tests, operators' checks, the backend telling the
    // rooms the fees booked and the operator's settings). The rooms' clock runs on real time.
    void inspect(const std::function<void(RoomService&, ChatService&)>& look) const;

private:
    std::unique_ptr<RoomServerCore> core_;
    std::vector<std::unique_ptr<EnetShard>> shards_;
    std::vector<std::unique_ptr<ShardThread>> threads_;
};

}  // namespace server

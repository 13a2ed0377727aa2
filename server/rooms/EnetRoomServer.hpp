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
// Shards: one ENet host holds at most 4,095 peers, so the server runs several hosts, each
// on its own thread, all bound to the same UDP port (SO_REUSEPORT: the kernel keeps each
// client on one socket). The services are shared behind one lock; each shard sends what
// they queued for its own peers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class RoomService;
class ChatService;
struct MatchResult;
struct MatchStart;

class EnetRoomServer {
public:
    using Authenticator = std::function<bool(const std::string& playerId, const std::string& token)>;

    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;  // 0 picks a free one
        int shards = 1;
        int peersPerShard = 4095;
        double authenticationSeconds = 10;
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

    class Shard;
    struct Core;

private:
    std::unique_ptr<Core> core_;
};

}  // namespace server

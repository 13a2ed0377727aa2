#pragma once
// The REST backend running on threads of its own: the HTTP listener on an I/O thread, every
// use of the store on the store's thread (requests batched into shared commits) and password
// hashing on a bounded queue of workers, started together and stopped together; with it, when
// asked, the realtime room service and chat over ENet on the same address, whose tokens the
// game-backend service issues and whose address its token answers name. The game starts one
// inside itself; the server program and tests start one on a loopback port.
#include <cstdint>
#include <memory>
#include <string>

#include "server/rest/HashingQueue.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/Store.hpp"

namespace server {

struct ServiceLimits {
    ConnectionLimits connections;
    HashingLimits hashing;
};

struct RealtimeOptions {
    bool enabled = false;
    std::uint16_t port = 0;  // UDP; 0 takes a free one
    int shards = 1;
    std::string application = "00000000-0000-0000-0000-000000000001";
    std::string publicHost;  // what clients are told; "" for the listening address
    // The rooms' pace of their own steps (RoomPolicy::stepPace): 1 for phones in real time.
    double stepPace = 1;
};

class EnetRoomServer;

class BackendService {
public:
    // Port 0 takes a free one; port() tells which.
    BackendService(StoreOptions options, const std::string& address, std::uint16_t port, ServiceLimits limits = {},
                   RealtimeOptions realtime = {});
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    std::uint16_t port() const;
    // HTTP connections holding a place now.
    std::size_t openConnections() const;
    // 0 when no room service runs.
    std::uint16_t realtimePort() const;
    // The room service, when it runs.
    EnetRoomServer* rooms();
    // Stops the room service and its chat alone (every connection is told); the REST
    // backend goes on. Tests of a room service gone in the middle of a match use it.
    void stopRooms();
    // The server is stopping: no new rooms or matches, every match under way ends with its
    // phones told (a seat still racing has its fee back), the shards get a moment to send
    // that, then the room service stops. The results are durable once this service ends (its
    // store's thread runs what is queued before it stops).
    void drain();
    // Starts the stopped room service again on its port (a service that comes back), after
    // ending the matches the stopped one left, as a start does; false when it runs or never ran.
    bool restartRooms();

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace server

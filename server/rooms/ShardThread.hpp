#pragma once
// One network thread of the room service and the shards it drives. The shards that share a
// core are best served by one thread: an event for a member on another shard then waits for
// no other thread's turn on that core. It waits on its shards' sockets and on a wake-up from
// other threads (a delivery for one of its peers) for as long as nothing is due: the rooms'
// next step, or ENet's timers (resends, pings) while it has connections; so an idle service
// costs next to nothing.
#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

namespace server {

class EnetShard;
struct RoomServerCore;

class ShardThread {
public:
    ShardThread(RoomServerCore& core, std::vector<EnetShard*> shards);
    ~ShardThread();
    ShardThread(const ShardThread&) = delete;
    ShardThread& operator=(const ShardThread&) = delete;

    void start();
    void join();
    // Any thread: something was queued for one of its shards' peers.
    void wake();

private:
    void run();
    void turn();
    // Waits at most `ms`, or less when a socket has something or another thread wakes it;
    // whether one did.
    bool wait(int ms);
    bool readable(std::size_t shard) const;
    // How long the next wait may be, from when the rooms next need the clock.
    int nextWaitMs(double roomsDue) const;

    RoomServerCore& core_;
    std::vector<EnetShard*> shards_;
    std::vector<pollfd> fds_;  // the wake-up, then each shard's socket
    int wakeFd_ = -1;
    std::atomic<bool> woken_{false};
    bool queuedByItself_ = false;  // its own requests queued more for its shards: no wait
    int waitMs_ = 0;
    bool ready_ = false;  // the last look found something to do: the next turn does not wait
    unsigned lastTick_ = 0;
    std::thread thread_;
};

}  // namespace server

#include "server/rooms/ShardThread.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/Log.hpp"
#include "server/rooms/EnetShard.hpp"
#include "server/rooms/RoomServerCore.hpp"

namespace server {

namespace {

// While a thread has connections ENet's timers need it this often (a resend, a ping); a
// datagram that comes wakes it at once anyway.
constexpr int kTickMs = 20;
// With no connection at all: only the log's held-back lines and the rooms' clock wait.
constexpr int kIdleMs = 1000;

thread_local ShardThread* current = nullptr;

}  // namespace

ShardThread::ShardThread(RoomServerCore& core, std::vector<EnetShard*> shards)
    : core_(core), shards_(std::move(shards)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("the room service cannot make its threads' wake-up");
    fds_.push_back({wakeFd_, POLLIN, 0});
    for (EnetShard* shard : shards_) {
        shard->setThread(this);
        fds_.push_back({shard->socket(), POLLIN, 0});
    }
}

ShardThread::~ShardThread() {
    join();
    close(wakeFd_);
}

void ShardThread::start() {
    thread_ = std::thread([this] {
        current = this;
        run();
    });
}

void ShardThread::join() {
    if (thread_.joinable()) thread_.join();
}

void ShardThread::wake() {
    if (current == this) {
        queuedByItself_ = true;
        return;
    }
    if (woken_.exchange(true)) return;  // its wake-up is pending already
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
}

void ShardThread::run() {
    while (core_.running.load(std::memory_order_relaxed)) turn();
    // Leaving: every peer is told, and the services forget them.
    for (EnetShard* shard : shards_) shard->leave();
}

void ShardThread::turn() {
    if (!ready_) wait(waitMs_);
    // ENet's timers run inside its service of a host: a host with connections is served on
    // the tick even when nothing came.
    const unsigned now = enet_time_get();
    const bool tick = now - lastTick_ >= static_cast<unsigned>(kTickMs);
    if (tick) lastTick_ = now;
    for (std::size_t i = 0; i < shards_.size(); ++i)
        if (readable(i) || (tick && shards_[i]->hasConnections())) shards_[i]->service();

    EnetShard::Encodings encodings;
    double roomsDue = 0;
    {
        std::lock_guard lock(core_.mutex);
        queuedByItself_ = false;
        // What the rooms do by themselves (computer seats, turns whose clock ran out).
        core_.rooms.advanceClock(core_.clock());
        core_.chat.tellHeldBackRefusals();
        for (EnetShard* shard : shards_) shard->collect(encodings);
        roomsDue = core_.rooms.nextDue();
    }
    for (EnetShard* shard : shards_) shard->sendCollected();
    for (EnetShard* shard : shards_) shard->keepUp();
    // A shard that has something to read already is served first thing next turn, and ENet's
    // service sends what waits for it then: only the others are flushed now, a walk of their
    // tables fewer where the load is.
    ready_ = wait(0) || queuedByItself_;
    for (std::size_t i = 0; i < shards_.size(); ++i)
        if (!readable(i)) shards_[i]->flushIfQueued();
    core_.networkLog.sweep();
    waitMs_ = queuedByItself_ ? 0 : nextWaitMs(roomsDue);
}

bool ShardThread::wait(int ms) {
    for (auto& fd : fds_) fd.revents = 0;
    const int ready = poll(fds_.data(), fds_.size(), ms);
    if (ready < 0 && errno != EINTR) platform::Log::error("rooms: waiting on the network failed; going on");
    // Drained before the flag goes down: a wake-up after this writes again, and one before it
    // is collected in this turn.
    if (fds_[0].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!read(wakeFd_, &count, sizeof count);
    }
    woken_.store(false);
    return ready > 0;
}

bool ShardThread::readable(std::size_t shard) const { return (fds_[shard + 1].revents & POLLIN) != 0; }

int ShardThread::nextWaitMs(double roomsDue) const {
    bool connections = false;
    for (const EnetShard* shard : shards_) connections = connections || shard->hasConnections();
    double ms = connections ? kTickMs : kIdleMs;
    if (roomsDue != std::numeric_limits<double>::infinity())
        ms = std::min(ms, std::ceil((roomsDue - core_.clock()) * 1000));
    return static_cast<int>(std::max(ms, 0.0));
}

}  // namespace server

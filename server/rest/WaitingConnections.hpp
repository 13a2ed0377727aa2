#pragma once
// The connections holding a place while they wait for a request (idle between requests, or a
// header still arriving), longest waiting first. When every place is taken, the one that has
// waited longest, if that is at least the grace, gives its place up to a newcomer: connections
// that never send a request cannot keep the server full until their idle timeout, while a slow
// client still has the grace to send its request. I/O thread only.
#include <chrono>
#include <functional>
#include <list>

namespace server {

class WaitingConnections {
public:
    using Clock = std::chrono::steady_clock;
    struct Waiter {
        Clock::time_point since;
        std::function<void()> giveUpPlace;  // called at most once, when it is chosen
    };
    using Ticket = std::list<Waiter>::iterator;

    explicit WaitingConnections(Clock::duration grace) : grace_(grace) {}

    Ticket enter(std::function<void()> giveUpPlace);
    // Before the connection is chosen; a chosen one has left already.
    void leave(Ticket ticket) { waiters_.erase(ticket); }
    // Has the longest waiting connection give up its place, when it has waited the grace;
    // false when none has.
    bool evictOldest();

private:
    Clock::duration grace_;
    std::list<Waiter> waiters_;  // in the order they began waiting
};

}  // namespace server

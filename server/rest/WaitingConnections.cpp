/*
 * Queues waiting connections by arrival and evicts the front one once its wait reaches the grace.
 */
#include "server/rest/WaitingConnections.hpp"

#include <utility>

namespace server {

WaitingConnections::Ticket WaitingConnections::enter(std::function<void()> giveUpPlace) {
    return waiters_.insert(waiters_.end(), {Clock::now(), std::move(giveUpPlace)});
}

bool WaitingConnections::evictOldest() {
    if (waiters_.empty() || Clock::now() - waiters_.front().since < grace_) return false;
    // Taken off the list first, so the callback runs when its waiter has already left.
    auto giveUp = std::move(waiters_.front().giveUpPlace);
    waiters_.pop_front();
    giveUp();
    return true;
}

}  // namespace server

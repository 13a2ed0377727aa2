#pragma once
// The connections of one ENet host in the order they last sent a message, the quietest first.
// When every place is taken, the one quiet longest, if that is at least the grace, gives its
// place up to a newcomer: connections that hold a place and never say anything cannot keep
// the service full until their timeout, and a newcomer still gets the grace to authenticate.
// (The REST listener's WaitingConnections does the same for HTTP.) Its host's thread only.
#include <enet/enet.h>

#include <list>

namespace server {

class IdleConnections {
public:
    struct Entry {
        ENetPeer* peer = nullptr;
        enet_uint32 since = 0;  // ENet's milliseconds
    };
    using Ticket = std::list<Entry>::iterator;

    Ticket enter(ENetPeer* peer, enet_uint32 now) { return entries_.insert(entries_.end(), {peer, now}); }
    // The connection sent something: it goes to the back.
    void heard(Ticket ticket, enet_uint32 now) {
        ticket->since = now;
        entries_.splice(entries_.end(), entries_, ticket);
    }
    void leave(Ticket ticket) { entries_.erase(ticket); }
    // The connection quiet longest when that is at least `graceMs`; none otherwise.
    const Entry* quietestPast(enet_uint32 graceMs, enet_uint32 now) const {
        if (entries_.empty() || now - entries_.front().since < graceMs) return nullptr;
        return &entries_.front();
    }

private:
    std::list<Entry> entries_;
};

}  // namespace server

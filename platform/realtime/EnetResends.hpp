#pragma once
// ENet doubles the wait before resending a reliable packet at every loss, without bound: on
// a link that loses one datagram in five each way, a packet unlucky six or eight times in a
// row waited half a minute or more, or ended the connection, though the link carried
// everything else. Both ends of the room connection keep the wait short instead and judge a
// link dead only by how long nothing at all came back (the peer's timeout minimum).
#include <enet/enet.h>

#include <algorithm>

namespace platform::enet_resends {

// The longest wait before a resend, and the timeout limit that lets ENet's "unanswered
// too often" test apply once a packet has been resent at all.
inline constexpr enet_uint32 kLongestWaitMs = 1000;
inline constexpr enet_uint32 kTimeoutLimit = 2;
// ENet pings a peer it has heard nothing from for this long. Its default, half a second, made
// about half of a busy room service's datagrams: pings and their acknowledgements, with phones
// that talk every second or two. A dead link is still found by the timeout, 2 s later at most.
inline constexpr enet_uint32 kPingIntervalMs = 2000;

inline void keepShort(ENetPeer& peer) {
    for (ENetListIterator it = enet_list_begin(&peer.sentReliableCommands);
         it != enet_list_end(&peer.sentReliableCommands); it = enet_list_next(it)) {
        auto& command = *reinterpret_cast<ENetOutgoingCommand*>(it);
        command.roundTripTimeout =
            std::min(command.roundTripTimeout, std::max(kLongestWaitMs, command.roundTripTimeoutLimit));
    }
}

}  // namespace platform::enet_resends

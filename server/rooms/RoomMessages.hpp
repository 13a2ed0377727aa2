#pragma once
// What the room service takes and hands out: room options, the outcome of a request, and
// the deliveries queued for each peer until its transport polls them.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/realtime/RealtimeClient.hpp"

namespace server {

using PeerId = int;
using PropertyMap = std::map<std::string, std::string>;

struct RoomOptions {
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    PropertyMap properties;
    // The properties random matchmaking may compare; the others are only for the room.
    std::vector<std::string> listedKeys;
};

struct RoomOutcome {
    bool ok = false;
    std::string reason;  // why not, when refused
    explicit operator bool() const { return ok; }
};

// The answer to create, join or random join, refused or not. On success it carries the
// room as it is at that moment.
struct RoomJoined {
    platform::RoomJoinAnswer answer;
    int actor = 0;
    int masterActor = 0;
    std::vector<platform::RoomPlayer> players;  // by actor number, the joiner included
    PropertyMap properties;
};
struct PlayerJoined {
    platform::RoomPlayer player;
};
struct PlayerLeft {
    platform::RoomPlayer player;
};
struct MasterChanged {
    platform::RoomPlayer master;
};
// A room property (actor 0) or a property of one actor was set.
struct PropertyChanged {
    int actor = 0;
    std::string key;
    std::string value;
};

using Delivery = std::variant<RoomJoined, platform::RealtimeEvent, platform::RemoteCall, PlayerJoined, PlayerLeft,
                              MasterChanged, PropertyChanged>;

}  // namespace server

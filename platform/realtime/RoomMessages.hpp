#pragma once
// What the realtime room service takes and hands out, shared by the service and every
// transport: room options, the outcome of a request, the deliveries a peer receives, the
// lobby's room list and the chat's messages.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/realtime/RealtimeClient.hpp"

namespace platform {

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
    RoomJoinAnswer answer;
    int actor = 0;
    int masterActor = 0;
    std::vector<RoomPlayer> players;  // by actor number, the joiner included
    PropertyMap properties;
};
struct PlayerJoined {
    RoomPlayer player;
};
struct PlayerLeft {
    RoomPlayer player;
};
struct MasterChanged {
    RoomPlayer master;
};
// A room property (actor 0) or a property of one actor was set.
struct PropertyChanged {
    int actor = 0;
    std::string key;
    std::string value;
};

using Delivery = std::variant<RoomJoined, RealtimeEvent, RemoteCall, PlayerJoined, PlayerLeft, MasterChanged,
                              PropertyChanged, EventRefusal>;

// One room of the lobby as the room list shows it: only its listed properties.
struct RoomListing {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    PropertyMap properties;
    bool operator==(const RoomListing&) const = default;
};

// The chat: a message on a channel, a private message (the sender is the authenticated
// player, never a field the client set), and a followed player's status.
enum class ChatStatus : std::int32_t { Offline = 0, Online = 2 };
struct ChannelMessage {
    std::string channel;
    std::string sender;
    std::string text;
};
struct PrivateMessage {
    std::string sender;
    std::string text;
};
struct StatusUpdate {
    std::string player;
    ChatStatus status = ChatStatus::Offline;
};
struct Subscribed {
    std::string channel;
};
using ChatDelivery = std::variant<ChannelMessage, PrivateMessage, StatusUpdate, Subscribed>;

}  // namespace platform

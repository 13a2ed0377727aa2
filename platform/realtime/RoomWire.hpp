#pragma once
// The realtime service's messages on the network, and their bytes: a client's requests to
// the room service and the chat, and what the service sends back. One message is one
// packet: a tag byte (the message's place in its variant) and its fields, integers little-
// endian, texts with a 16-bit length. Decoding refuses anything malformed or with bytes
// left over; the service checks the values themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/realtime/RoomMessages.hpp"

namespace platform {

enum class RealtimeServiceKind : std::uint8_t { Rooms = 0, Chat = 1 };

// ---- client to service ----
// The first message of a connection: the player id the game-backend service gave, and
// the realtime token it issued for that id. The service answers Authenticated.
struct Authenticate {
    RealtimeServiceKind service = RealtimeServiceKind::Rooms;
    std::string playerId;
    std::string token;
};
struct JoinLobby {};
struct RequestRoomList {};
struct CreateRoom {
    std::string name;  // "" lets the service name it
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
};
struct JoinRandomRoom {
    PropertyMap expected;
    int expectedMaxPlayers = 0;  // 0: any
};
struct LeaveRoom {};
struct SetRoomOpen {
    bool open = true;
};
struct SetRoomVisible {
    bool visible = true;
};
struct SetRoomProperty {
    std::string key;
    std::string value;
};
struct SetActorProperty {
    std::string key;
    std::string value;
};
struct RaiseEvent {
    int code = 0;
    EventContent content;
};
// The same, to every actor of the room, the sender included.
struct RaiseEventToAll {
    int code = 0;
    EventContent content;
};
struct CallRemote {
    std::string name;
    EventContent argument;
    bool buffered = false;
};
// How long the service keeps a quiet connection (the app is in the background).
struct SetBackgroundTimeout {
    int seconds = 0;
};
struct Subscribe {
    std::string channel;
};
struct Unsubscribe {
    std::string channel;
};
struct Publish {
    std::string channel;
    std::string text;
};
struct SendPrivate {
    std::string to;
    std::string text;
};
struct SetStatus {
    ChatStatus status = ChatStatus::Online;
};
struct Follow {
    std::vector<std::string> players;
};
struct Unfollow {
    std::vector<std::string> players;
};

using ClientMessage =
    std::variant<Authenticate, JoinLobby, RequestRoomList, CreateRoom, JoinRoom, JoinRandomRoom, LeaveRoom, SetRoomOpen,
                 SetRoomVisible, SetRoomProperty, SetActorProperty, RaiseEvent, CallRemote, SetBackgroundTimeout,
                 Subscribe, Unsubscribe, Publish, SendPrivate, SetStatus, Follow, Unfollow, RaiseEventToAll>;

// ---- service to client ----
struct Authenticated {
    bool ok = false;
    std::string reason;
    std::string playerId;  // the nickname the service knows this connection by
};
struct LobbyJoined {};
struct RoomList {
    std::vector<RoomListing> rooms;
};
// A request other than a join was refused (joins answer RoomJoined).
struct Refused {
    std::string request;
    std::string reason;
};

using ServerMessage = std::variant<Authenticated, LobbyJoined, RoomList, Refused, RoomJoined, RealtimeEvent, RemoteCall,
                                   PlayerJoined, PlayerLeft, MasterChanged, PropertyChanged, ChannelMessage,
                                   PrivateMessage, StatusUpdate, Subscribed, EventRefusal>;

class RoomWire {
public:
    static std::string encode(const ClientMessage& message);
    static std::string encode(const ServerMessage& message);
    static std::optional<ClientMessage> decodeClient(std::string_view bytes);
    static std::optional<ServerMessage> decodeServer(std::string_view bytes);
    // The service's deliveries as messages.
    static ServerMessage toMessage(const Delivery& delivery);
    static ServerMessage toMessage(const ChatDelivery& delivery);
    // A name for log lines ("create room", "event").
    static const char* nameOf(const ClientMessage& message);
};

}  // namespace platform

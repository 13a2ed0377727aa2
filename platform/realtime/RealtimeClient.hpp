#pragma once
// The client side of the realtime room service as the game sees it: whether the phone is
// in a room, who else is in it, custom events to the other actors of the room, remote
// calls, room properties, and the notices that arrive, delivered from the frame step.
// This base is never in a room; transports derive from it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using EventContent = std::variant<std::monostate, std::int32_t, std::string, bool>;

struct RealtimeEvent {
    int code = 0;
    EventContent content;
    int senderActor = 0;
};

struct RemoteCall {
    std::string name;
    EventContent argument;
    int senderActor = 0;
};

// The room refused one of this client's match messages: its code, the rules core's refusal
// (its number) and a reason for the log.
struct EventRefusal {
    int code = 0;
    int refusal = 0;
    std::string reason;
};

// Who of the room an event reaches: the other actors, or every actor, the sender included
// (the sender then learns that the room took it, and where among the others' messages).
enum class Audience : std::uint8_t { Others, Everyone };

struct RoomPlayer {
    int actor = 0;
    std::string nickname;
    bool operator==(const RoomPlayer&) const = default;
};

// The answer to a request to create or join a room.
struct RoomJoinAnswer {
    bool joined = false;
    std::string room;
    std::string reason;  // why not, when refused
};

class RealtimeClient {
public:
    static constexpr int kMaxEventCode = 199;
    using EventListener = std::function<void(const RealtimeEvent&)>;
    using CallListener = std::function<void(const RemoteCall&)>;
    using PlayerListener = std::function<void(const RoomPlayer&)>;
    using JoinListener = std::function<void(const RoomJoinAnswer&)>;
    using RefusalListener = std::function<void(const EventRefusal&)>;

    virtual ~RealtimeClient() = default;

    virtual bool inRoom() const { return false; }
    virtual int localActor() const { return 0; }
    // Nickname of an actor of the current room ("" when unknown).
    virtual std::string nicknameOf(int /*actor*/) const { return {}; }
    // Everybody in the current room, the local player included, by actor number.
    virtual std::vector<RoomPlayer> players() const { return {}; }
    // The master client is the actor with the lowest number in the room.
    virtual bool isMasterClient() const { return false; }
    virtual void leaveRoom() {}
    // A property of the current room ("bt", "fp", "m"...), none outside a room.
    virtual std::optional<std::string> roomProperty(std::string_view /*key*/) const { return std::nullopt; }
    // A property an actor of the current room set about himself ("name", "avatarId").
    virtual std::optional<std::string> playerProperty(int /*actor*/, std::string_view /*key*/) const {
        return std::nullopt;
    }

    // The local player's own properties ("name", "avatarId"): kept here, and shown to the
    // other actors of every room joined from now on by a transport that has rooms.
    void setLocalPlayerProperty(std::string key, std::string value);
    std::optional<std::string> localPlayerProperty(std::string_view key) const;

    // How long the connection may stay quiet while the app is in the background.
    virtual void setBackgroundTimeout(double seconds);
    double backgroundTimeout() const { return backgroundTimeout_; }

    // Reliable, in order, to every other actor of the room (or to everyone, the sender
    // included). Outside a room nothing is sent (matches on one phone send this way all the
    // time; a debug line says so); with a code above 199, nothing is sent and a warning is
    // logged. Answers whether it was sent.
    bool raiseEvent(int code, EventContent content, Audience audience = Audience::Others);
    // A remote call to everybody in the room; `buffered` keeps it for actors who join later.
    bool callRemote(std::string name, EventContent argument, bool buffered);

    // Every kind of listener answers an id for removeListener.
    int addEventListener(EventListener listener);
    int addCallListener(CallListener listener);
    int addPlayerJoinedListener(PlayerListener listener);
    int addPlayerLeftListener(PlayerListener listener);
    // Called with the new master client when the master leaves.
    int addMasterSwitchedListener(PlayerListener listener);
    int addJoinedRoomListener(JoinListener listener);
    int addRefusalListener(RefusalListener listener);
    void removeListener(int id);

    // Hands an arrived event, call or notice to the listeners (transports call these).
    void deliverEvent(const RealtimeEvent& event);
    void deliverCall(const RemoteCall& call);
    void deliverPlayerJoined(const RoomPlayer& player);
    void deliverPlayerLeft(const RoomPlayer& player);
    void deliverMasterSwitched(const RoomPlayer& newMaster);
    void deliverJoinedRoom(const RoomJoinAnswer& answer);
    void deliverRefusal(const EventRefusal& refusal);

protected:
    const std::map<std::string, std::string, std::less<>>& localPlayerProperties() const { return localProperties_; }
    virtual void publishLocalPlayerProperty(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void sendEvent(int /*code*/, const EventContent& /*content*/, Audience /*audience*/) {}
    virtual void sendCall(const std::string& /*name*/, const EventContent& /*argument*/, bool /*buffered*/) {}

private:
    struct Listener {
        int id = 0;
        EventListener onEvent;
        CallListener onCall;
        PlayerListener onPlayerJoined;
        PlayerListener onPlayerLeft;
        PlayerListener onMasterSwitched;
        JoinListener onJoinedRoom;
        RefusalListener onRefusal;
    };
    int addListener(Listener listener);
    template <class F>
    int addTo(F Listener::*slot, F handler);
    bool isListening(int id) const;
    template <class F, class Arg>
    void deliverTo(F Listener::*slot, const Arg& arg);

    std::map<std::string, std::string, std::less<>> localProperties_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    double backgroundTimeout_ = 0;
};

}  // namespace platform

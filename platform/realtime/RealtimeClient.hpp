#pragma once
// The client side of the realtime room service as the game sees it: whether the phone is
// in a room, custom events to the other actors of the room, remote calls, and the events
// that arrive, delivered from the frame step. This base is never in a room; transports
// derive from it.
#include <cstdint>
#include <functional>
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

class RealtimeClient {
public:
    static constexpr int kMaxEventCode = 199;
    using EventListener = std::function<void(const RealtimeEvent&)>;
    using CallListener = std::function<void(const RemoteCall&)>;

    virtual ~RealtimeClient() = default;

    virtual bool inRoom() const { return false; }
    virtual int localActor() const { return 0; }
    // Nickname of an actor of the current room ("" when unknown).
    virtual std::string nicknameOf(int /*actor*/) const { return {}; }

    // Reliable, in order, to every other actor of the room. Outside a room, or with a code
    // above 199, nothing is sent and a warning is logged. Answers whether it was sent.
    bool raiseEvent(int code, EventContent content);
    // A remote call to everybody in the room; `buffered` keeps it for actors who join later.
    bool callRemote(std::string name, EventContent argument, bool buffered);

    int addEventListener(EventListener listener);
    int addCallListener(CallListener listener);
    void removeListener(int id);

    // Hands an arrived event or call to the listeners (transports call these).
    void deliverEvent(const RealtimeEvent& event);
    void deliverCall(const RemoteCall& call);

protected:
    virtual void sendEvent(int /*code*/, const EventContent& /*content*/) {}
    virtual void sendCall(const std::string& /*name*/, const EventContent& /*argument*/, bool /*buffered*/) {}

private:
    struct Listener {
        int id;
        EventListener onEvent;
        CallListener onCall;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace platform

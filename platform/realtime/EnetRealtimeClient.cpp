/*
 * Drives one EnetConnection from a frame pump and tracks how far the client has come with the room
 * service: login, lobby, room. pump() sends the credentials once the link is up and passes
 * messages to onMessage(), which updates flags and counters before calling a listener. Lobby, join
 * and room-setting requests go through sendInMaster(), which refuses them until the login is
 * accepted. Join and room-list answers are matched to requests by counting alone, so this relies
 * on answers coming in the order of the requests.
 */
#include "platform/realtime/EnetRealtimeClient.hpp"

#include <algorithm>

#include "platform/FramePump.hpp"
#include "platform/Log.hpp"

namespace platform {

EnetRealtimeClient::EnetRealtimeClient(Device& device) : device_(device) {
    pump_ = &FramePump::start(
        device_, "EnetRealtimePump", [this] { pump(); }, [this] { pump_ = nullptr; });
}

EnetRealtimeClient::~EnetRealtimeClient() {
    if (pump_) pump_->stop();
}

bool EnetRealtimeClient::connect(const std::string& host, std::uint16_t port, std::string playerId, std::string token) {
    disconnect();
    playerId_ = std::move(playerId);
    token_ = std::move(token);
    loginAnswered_ = false;
    return connection_.open(host, port);
}

void EnetRealtimeClient::disconnect() {
    connection_.close();
    inMaster_ = inLobby_ = lobbyAsked_ = false;
    // Answers owed by the closed connection will not arrive. Left as they were, the counters could
    // keep awaitingAnswer() true, and leftover stale joins would swallow the next connection's
    // first RoomJoined.
    joinsSent_ = joinsAnswered_ = staleJoins_ = 0;
    roomListsAsked_ = roomListsHeard_ = 0;
    if (inRoom()) forgetRoom();
}

void EnetRealtimeClient::pump() {
    const EnetConnection::Handlers handlers{
        // The token goes out once, as the first message; it is never logged.
        [this] {
            connection_.send(Authenticate{RealtimeServiceKind::Rooms, playerId_, token_});
        },
        [this](const ServerMessage& m) { onMessage(m); }, [this] { onLost(); }};
    // With frameWait_ at 0 and answerWait_ at 5 ms, a frame waits up to 5 ms while an answer is
    // owed and otherwise not at all.
    const auto wait = awaitingAnswer() ? std::max(frameWait_, answerWait_) : frameWait_;
    connection_.service(handlers, static_cast<int>(wait.count()));
}

bool EnetRealtimeClient::awaitingAnswer() const {
    return isConnecting() || (lobbyAsked_ && !inLobby_) || awaitingJoin() || roomListsHeard_ < roomListsAsked_;
}

void EnetRealtimeClient::onLost() {
    const bool wasConnected = inMaster_;
    inMaster_ = inLobby_ = lobbyAsked_ = false;
    if (inRoom()) forgetRoom();
    Log::warn(wasConnected ? "realtime: the connection to the room service is lost"
                           : "realtime: the room service could not be reached");
    // A refused login was told already; the service closing the connection after it is no news.
    if (!wasConnected && !loginAnswered_ && onConnected) onConnected(false, "the room service could not be reached");
    if (onDisconnected) onDisconnected();
}

void EnetRealtimeClient::onMessage(const ServerMessage& message) {
    if (const auto* auth = std::get_if<Authenticated>(&message)) {
        loginAnswered_ = true;
        inMaster_ = auth->ok;
        if (auth->ok) {
            Log::info("realtime: connected to the room service");
            // A timeout set before the login went no further than the base class, because
            // setBackgroundTimeout() stops while inMaster_ is false. Repeating it here sends it,
            // so inMaster_ must be set first.
            setBackgroundTimeout(backgroundTimeout());
        } else {
            Log::warn(cat("realtime: the room service refused the login: ", auth->reason));
        }
        if (onConnected) onConnected(auth->ok, auth->reason);
        return;
    }
    if (std::holds_alternative<LobbyJoined>(message)) {
        inLobby_ = true;
        if (onJoinedLobby) onJoinedLobby();
        return;
    }
    if (const auto* list = std::get_if<RoomList>(&message)) {
        ++roomListsHeard_;
        roomList_ = list->rooms;
        if (onRoomList) onRoomList(roomList_);
        return;
    }
    if (const auto* refused = std::get_if<Refused>(&message)) {
        Log::warn(cat("realtime: ", refused->request, " refused: ", refused->reason));
        countRefusal(refused->request);
        if (onRefused) onRefused(refused->request, refused->reason);
        return;
    }
    if (const auto* joined = std::get_if<RoomJoined>(&message)) {
        // An answer to a join made before the last leave: the service has let go of that room too.
        if (++joinsAnswered_ <= staleJoins_) return;
        // traffic() speaks of the current room only, so the counts start again here. This comes
        // before apply(), so that anything sent while the answer is being applied counts for the
        // new room.
        sentToOthers_ = sentToAll_ = refusedToOthers_ = refusedToAll_ = received_ = 0;
        apply(*joined);
        return;
    }
    // What the room says itself (actor 0) was sent by no phone, so no phone waits for it.
    if (const auto* event = std::get_if<RealtimeEvent>(&message); event && event->senderActor != 0) ++received_;
    if (std::holds_alternative<RemoteCall>(message)) ++received_;
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // Only message types a Delivery can be built from are passed on; the rest compile to
            // nothing here and are dropped without a log line.
            if constexpr (std::is_constructible_v<Delivery, M>) apply(Delivery{m});
        },
        message);
}

bool EnetRealtimeClient::sendInMaster(const char* what, const ClientMessage& message) {
    if (!inMaster_) {
        Log::warn(cat("realtime: ", what, " refused: not connected to the room service"));
        return false;
    }
    return connection_.send(message);
}

bool EnetRealtimeClient::sendJoin(const char* what, const ClientMessage& message) {
    if (!sendInMaster(what, message)) return false;
    // Counted only when sent: a join that never went out gets no answer and would leave
    // awaitingJoin() true.
    ++joinsSent_;
    return true;
}

void EnetRealtimeClient::joinLobby() {
    if (sendInMaster("join lobby", JoinLobby{})) lobbyAsked_ = true;
}
std::uint64_t EnetRealtimeClient::requestRoomList() {
    if (sendInMaster("room list", RequestRoomList{})) ++roomListsAsked_;
    // The ticket is the number of lists asked for so far: the third request returns 3, and
    // answered(3) turns true when the third list is heard. If nothing was sent, the previous
    // ticket is returned.
    return roomListsAsked_;
}

bool EnetRealtimeClient::createRoom(std::string name, RoomOptions options) {
    return sendJoin("create room", CreateRoom{std::move(name), std::move(options)});
}

bool EnetRealtimeClient::joinRoom(std::string name) { return sendJoin("join room", JoinRoom{std::move(name)}); }

bool EnetRealtimeClient::joinRandomRoom(PropertyMap expected, int expectedMaxPlayers) {
    return sendJoin("join random room", JoinRandomRoom{std::move(expected), expectedMaxPlayers});
}

void EnetRealtimeClient::leaveRoom() {
    // A join whose answer has not come yet is left as well.
    const bool joinPending = joinsAnswered_ < joinsSent_;
    if ((inRoom() || joinPending) && inMaster_) connection_.send(LeaveRoom{});
    // With two joins sent and one answered, this marks two as stale: the second answer is dropped
    // instead of putting the client back in a room it has left, while the answer to a third join
    // counts 3 and is applied.
    staleJoins_ = joinsSent_;
    if (inRoom()) forgetRoom();
}

bool EnetRealtimeClient::setRoomOpen(bool open) { return sendInMaster("set room open", SetRoomOpen{open}); }
bool EnetRealtimeClient::setRoomVisible(bool visible) {
    return sendInMaster("set room visible", SetRoomVisible{visible});
}

bool EnetRealtimeClient::setRoomProperty(std::string key, std::string value) {
    return sendInMaster("set room property", SetRoomProperty{std::move(key), std::move(value)});
}

void EnetRealtimeClient::setBackgroundTimeout(double seconds) {
    RealtimeClient::setBackgroundTimeout(seconds);
    if (!inMaster_ || backgroundTimeout() <= 0) return;
    // Whole seconds, cut off and capped: 12.9 becomes 12 and 900 becomes 600. The same figure goes
    // to this side's peer and to the service.
    const int whole = static_cast<int>(std::min(backgroundTimeout(), 600.0));
    connection_.setTimeout(whole);
    connection_.send(SetBackgroundTimeout{whole});
}

void EnetRealtimeClient::sendActorProperty(const std::string& key, const std::string& value) {
    connection_.send(SetActorProperty{key, value});
}

void EnetRealtimeClient::sendEvent(int code, const EventContent& content, Audience audience) {
    if (audience == Audience::Everyone) {
        // Counted only if the connection took the packet; otherwise traffic() would show an event
        // as owed that nobody will receive.
        if (connection_.send(RaiseEventToAll{code, content})) ++sentToAll_;
    } else if (connection_.send(RaiseEvent{code, content})) {
        ++sentToOthers_;
    }
}

void EnetRealtimeClient::sendCall(const std::string& name, const EventContent& argument, bool buffered) {
    if (connection_.send(CallRemote{name, argument, buffered})) ++sentToAll_;
}

// The names come from RoomWire, as a refusal carries the request's name. Remote calls are booked
// with the events to everyone, matching sendCall(); refusals of other requests leave the counts
// alone.
void EnetRealtimeClient::countRefusal(std::string_view request) {
    if (request == RoomWire::nameOf(RaiseEvent{})) ++refusedToOthers_;
    if (request == RoomWire::nameOf(RaiseEventToAll{}) || request == RoomWire::nameOf(CallRemote{})) ++refusedToAll_;
}

EnetRealtimeClient::Traffic EnetRealtimeClient::traffic() const {
    // The counts are unsigned, so std::min keeps a refusal that arrives after the counts were
    // reset from wrapping below zero. With 5 sent to others, 1 of them refused, and 3 sent to
    // everyone, the result is 7 owed to others and 3 to this client.
    const std::uint64_t toAll = sentToAll_ - std::min(refusedToAll_, sentToAll_);
    const std::uint64_t toOthers = sentToOthers_ - std::min(refusedToOthers_, sentToOthers_);
    return {toOthers + toAll, toAll, received_};
}

}  // namespace platform

#pragma once
// The device's realtime client over the network: the room service's requests and
// deliveries over one ENet connection, handed to the listeners from the device's frame
// step. The connection proves the player with the realtime token of the game-backend
// service; once it is answered the client is on the master server (isInMaster), and
// after joinLobby() in the lobby (isInLobby), where matchmaking may begin.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/EnetConnection.hpp"
#include "platform/realtime/RoomViewClient.hpp"

namespace platform {

class Device;
class FramePump;

class EnetRealtimeClient : public RoomViewClient {
public:
    // Puts the pump on a root of `device` that is kept across scene loads.
    explicit EnetRealtimeClient(Device& device);
    ~EnetRealtimeClient() override;
    EnetRealtimeClient(const EnetRealtimeClient&) = delete;
    EnetRealtimeClient& operator=(const EnetRealtimeClient&) = delete;

    // host and port as the game-backend service's token answer names them.
    bool connect(const std::string& host, std::uint16_t port, std::string playerId, std::string token);
    void disconnect();
    bool isConnecting() const { return connection_.isOpen() && !inMaster_; }
    bool isInMaster() const { return inMaster_; }
    bool isInLobby() const { return inLobby_; }
    const std::string& playerId() const { return playerId_; }

    void joinLobby();
    // The lobby's rooms as last heard (requestRoomList brings a new list). The list is also a
    // round trip: once answered(ticket), everything the service queued for this client before
    // it took the request has been handed over too.
    std::uint64_t requestRoomList();
    bool answered(std::uint64_t ticket) const { return roomListsHeard_ >= ticket; }
    const std::vector<RoomListing>& roomList() const { return roomList_; }

    // The client is in the room once the service's answer arrives (the joined-room
    // listeners hear it, refused or not); these answer whether the request was sent.
    bool createRoom(std::string name, RoomOptions options);
    bool joinRoom(std::string name);
    bool joinRandomRoom(PropertyMap expected, int expectedMaxPlayers = 0);
    void leaveRoom() override;
    bool setRoomOpen(bool open);
    bool setRoomVisible(bool visible);
    bool setRoomProperty(std::string key, std::string value);
    void setBackgroundTimeout(double seconds) override;

    // The connection's own notices.
    std::function<void(bool ok, const std::string& reason)> onConnected;  // authenticated, or why not
    std::function<void()> onJoinedLobby;
    std::function<void(const std::vector<RoomListing>&)> onRoomList;
    std::function<void(const std::string& request, const std::string& reason)> onRefused;
    std::function<void()> onDisconnected;

    // How long one frame's poll may wait for traffic (tests that step frames quickly).
    void setFrameWait(std::chrono::milliseconds wait) { frameWait_ = wait; }
    // How long it may wait while an answer of the service is owed (the connection and its
    // login, the lobby, a join, a room list): a headless phone in virtual time, whose frames
    // take no time, would otherwise run its clock past the answer.
    void setAnswerWait(std::chrono::milliseconds wait) { answerWait_ = wait; }
    bool awaitingAnswer() const;
    // Later connections cross a lossy relay (fault runs).
    void setLinkFaults(LinkFaults faults) { connection_.setFaults(faults); }
    LossyRelay::Counts relayCounts() const { return connection_.relayCounts(); }
    // The events and remote calls of this client's current room: a simulator holding several
    // phones knows from them what is still on its way. Each one the service takes reaches
    // the other actors (and this client too when it went to everyone, as remote calls do);
    // each one it refuses comes back as a refusal and reaches nobody.
    struct Traffic {
        std::uint64_t toOthers = 0;  // taken or not yet answered, owed to every other actor
        std::uint64_t toSelf = 0;    // of those, owed back to this client
        std::uint64_t received = 0;  // events and calls handed to this client, its own included
    };
    Traffic traffic() const;
    // A join, create or random join was sent and its answer has not come yet.
    bool awaitingJoin() const { return joinsAnswered_ < joinsSent_; }
    // Moves traffic on and hands what arrived to the listeners (the pump calls it).
    void pump();

protected:
    void sendActorProperty(const std::string& key, const std::string& value) override;
    void sendEvent(int code, const EventContent& content, Audience audience) override;
    void sendCall(const std::string& name, const EventContent& argument, bool buffered) override;

private:
    bool sendInMaster(const char* what, const ClientMessage& message);
    bool sendJoin(const char* what, const ClientMessage& message);
    void onMessage(const ServerMessage& message);
    void onLost();
    void countRefusal(std::string_view request);

    Device& device_;
    FramePump* pump_ = nullptr;
    EnetConnection connection_;
    std::string playerId_;
    std::string token_;
    bool inMaster_ = false;
    bool loginAnswered_ = false;
    bool inLobby_ = false;
    std::vector<RoomListing> roomList_;
    // Join answers still to come, and how many of them a leave made stale.
    unsigned joinsSent_ = 0;
    unsigned joinsAnswered_ = 0;
    unsigned staleJoins_ = 0;
    std::uint64_t roomListsAsked_ = 0;
    std::uint64_t roomListsHeard_ = 0;
    bool lobbyAsked_ = false;
    std::chrono::milliseconds frameWait_{0};
    std::chrono::milliseconds answerWait_{0};
    // Sent to the others only, and to everyone; refused of each kind; handed to this client.
    std::uint64_t sentToOthers_ = 0, sentToAll_ = 0;
    std::uint64_t refusedToOthers_ = 0, refusedToAll_ = 0;
    std::uint64_t received_ = 0;
};

}  // namespace platform

#pragma once
// A realtime client whose room service lives in the same process: requests and sends go
// straight to the service, and what the service queued for this client reaches the
// listeners in the next frame step of the client's device. Several phones of a test or of
// the simulator share one service this way. The service must outlive its clients.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/RealtimeClient.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace platform {
class Device;
class FramePump;
}  // namespace platform

namespace server {

class RoomService;

class InProcessRealtimeClient : public platform::RealtimeClient {
public:
    // Puts the pump on a root of `device` that is kept across scene loads.
    InProcessRealtimeClient(RoomService& service, platform::Device& device);
    InProcessRealtimeClient(RoomService& service, platform::Device& device, std::string nickname);
    ~InProcessRealtimeClient() override;
    InProcessRealtimeClient(const InProcessRealtimeClient&) = delete;
    InProcessRealtimeClient& operator=(const InProcessRealtimeClient&) = delete;

    bool connect(std::string nickname);
    void disconnect();
    bool connected() const { return peer_ != 0; }
    PeerId peer() const { return peer_; }

    // The client is in the room once the service's answer arrives in a frame step; the
    // outcome returned here only says whether the service took the request.
    RoomOutcome createRoom(std::string name, RoomOptions options = {});
    RoomOutcome joinRoom(std::string_view name);
    RoomOutcome joinRandomRoom(const PropertyMap& expected = {});
    RoomOutcome setRoomProperty(std::string key, std::string value);
    void leaveRoom() override;

    bool inRoom() const override { return room_.has_value(); }
    int localActor() const override { return room_ ? room_->actor : 0; }
    std::string nicknameOf(int actor) const override;
    std::vector<platform::RoomPlayer> players() const override;
    bool isMasterClient() const override { return room_ && room_->master == room_->actor; }
    std::optional<std::string> roomProperty(std::string_view key) const override;
    std::optional<std::string> playerProperty(int actor, std::string_view key) const override;
    std::string roomName() const { return room_ ? room_->name : std::string{}; }

    // Takes the queued deliveries and hands them to the listeners (the pump calls it).
    void pump();

protected:
    void publishLocalPlayerProperty(const std::string& key, const std::string& value) override;
    void sendEvent(int code, const platform::EventContent& content) override;
    void sendCall(const std::string& name, const platform::EventContent& argument, bool buffered) override;

private:
    // The room as this client has heard of it so far.
    struct RoomView {
        std::string name;
        int actor = 0;
        int master = 0;
        std::vector<platform::RoomPlayer> players;
        PropertyMap properties;
        std::map<int, PropertyMap> playerProperties;
    };
    RoomOutcome notConnected(std::string_view request) const;
    void forgetRoom();
    void apply(const RoomJoined& joined);
    void apply(const platform::RealtimeEvent& event);
    void apply(const platform::RemoteCall& call);
    void apply(const PlayerJoined& joined);
    void apply(const PlayerLeft& left);
    void apply(const MasterChanged& changed);
    void apply(const PropertyChanged& changed);

    RoomService& service_;
    platform::Device& device_;
    platform::FramePump* pump_ = nullptr;
    PeerId peer_ = 0;
    std::optional<RoomView> room_;
    unsigned roomChanges_ = 0;  // counts local leaves, so a pump stops at stale deliveries
};

}  // namespace server

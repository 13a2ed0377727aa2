#pragma once
// What every transport with rooms shares: the room as this client has heard of it so far,
// built from the deliveries the transport hands in, and the queries the game asks of it.
// A transport derives from it, sends the requests its own way, and passes each arrived
// delivery to apply() from its device's frame step.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/RoomMessages.hpp"

namespace platform {

class RoomViewClient : public RealtimeClient {
public:
    bool inRoom() const override { return room_.has_value(); }
    int localActor() const override { return room_ ? room_->actor : 0; }
    std::string nicknameOf(int actor) const override;
    std::vector<RoomPlayer> players() const override;
    bool isMasterClient() const override { return room_ && room_->master == room_->actor; }
    std::optional<std::string> roomProperty(std::string_view key) const override;
    std::optional<std::string> playerProperty(int actor, std::string_view key) const override;
    std::string roomName() const { return room_ ? room_->name : std::string{}; }

protected:
    // Sets one of the local player's properties in the current room.
    virtual void sendActorProperty(const std::string& key, const std::string& value) = 0;

    void apply(const Delivery& delivery);
    // The room is left (or the connection gone): the view is dropped, and deliveries still
    // on their way from that room are ignored until the next join answer.
    void forgetRoom();
    // Counts the rooms forgotten, so a transport can stop a batch at a listener's leave.
    unsigned roomChanges() const { return roomChanges_; }

private:
    struct RoomView {
        std::string name;
        int actor = 0;
        int master = 0;
        std::vector<RoomPlayer> players;
        PropertyMap properties;
        std::map<int, PropertyMap> playerProperties;
    };
    void publishLocalPlayerProperty(const std::string& key, const std::string& value) override;
    void on(const RoomJoined& joined);
    void on(const RealtimeEvent& event);
    void on(const RemoteCall& call);
    void on(const EventRefusal& refusal);
    void on(const PlayerJoined& joined);
    void on(const PlayerLeft& left);
    void on(const MasterChanged& changed);
    void on(const PropertyChanged& changed);

    std::optional<RoomView> room_;
    unsigned roomChanges_ = 0;
};

}  // namespace platform

#pragma once
// A realtime client whose room service lives in the same process: requests and sends go
// straight to the service, and what the service queued for this client reaches the
// listeners in the next frame step of the client's device. Several phones of a test or of
// the simulator share one service this way. The service must outlive its clients.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/realtime/RoomViewClient.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace platform {
class Device;
class FramePump;
}  // namespace platform

namespace server {

class RoomService;

class InProcessRealtimeClient : public platform::RoomViewClient {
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

    // A slow link for tests: from now on events and remote calls reach the service this many
    // seconds of the device's time after they are sent, in the order they were sent.
    void delaySends(double seconds) { sendDelay_ = seconds; }
    bool sendsHeld() const { return !held_.empty(); }

    // Sends what is due, then takes the queued deliveries and hands them to the listeners
    // (the pump calls it).
    void pump();

protected:
    void sendActorProperty(const std::string& key, const std::string& value) override;
    void sendEvent(int code, const platform::EventContent& content, platform::Audience audience) override;
    void sendCall(const std::string& name, const platform::EventContent& argument, bool buffered) override;

private:
    RoomOutcome notConnected(std::string_view request) const;
    // Sends at once, or after the delay when one is set.
    void send(std::function<void()> request);
    void sendDue();

    RoomService& service_;
    platform::Device& device_;
    platform::FramePump* pump_ = nullptr;
    PeerId peer_ = 0;
    double sendDelay_ = 0;
    struct Held {
        double due;
        std::function<void()> request;
    };
    std::deque<Held> held_;
};

}  // namespace server

#pragma once
// The device's chat over the network: its own ENet connection to the realtime service,
// proved with the same player id and token as the rooms. Channels, private messages
// (the service names the sender: the player this connection proved), the player's own
// status and the status of the players he follows. What arrives reaches the listeners
// from the device's frame step.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/realtime/EnetConnection.hpp"

namespace platform {

class Device;
class FramePump;

class EnetChatClient {
public:
    explicit EnetChatClient(Device& device);
    ~EnetChatClient();
    EnetChatClient(const EnetChatClient&) = delete;
    EnetChatClient& operator=(const EnetChatClient&) = delete;

    bool connect(const std::string& host, std::uint16_t port, std::string playerId, std::string token);
    void disconnect();
    bool isConnected() const { return connected_; }

    // Each answers whether the request was sent; the service's refusals reach onRefused.
    bool subscribe(std::string channel);
    bool unsubscribe(std::string channel);
    bool publish(std::string channel, std::string text);
    bool sendPrivateMessage(std::string to, std::string text);
    bool setOnlineStatus(ChatStatus status);
    bool addFriends(std::vector<std::string> players);
    bool removeFriends(std::vector<std::string> players);

    std::function<void(bool ok, const std::string& reason)> onConnected;
    std::function<void(const std::string& channel)> onSubscribed;
    std::function<void(const ChannelMessage&)> onChannelMessage;
    std::function<void(const PrivateMessage&)> onPrivateMessage;
    std::function<void(const StatusUpdate&)> onStatusUpdate;
    std::function<void(const std::string& request, const std::string& reason)> onRefused;
    std::function<void()> onDisconnected;

    void setFrameWait(std::chrono::milliseconds wait) { frameWait_ = wait; }
    void pump();

private:
    bool sendConnected(const char* what, const ClientMessage& message);
    void onMessage(const ServerMessage& message);

    Device& device_;
    FramePump* pump_ = nullptr;
    EnetConnection connection_;
    std::string playerId_;
    std::string token_;
    bool connected_ = false;
    bool loginAnswered_ = false;
    std::chrono::milliseconds frameWait_{0};
};

}  // namespace platform

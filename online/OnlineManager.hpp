#pragma once
// The online manager: the phone's link to the game-backend service, the room service and
// its chat. Its start-up runs the chain device identity -> game-backend login (with the
// first-login data check) -> realtime token -> room service and chat, each over ENet at
// the address the token answer names. It also carries the computer seats' dice script,
// which the phone that creates a room (or starts a match against the computer) draws and
// every other phone reads from the room.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/DeploymentSettings.hpp"

namespace platform {
class Device;
class EnetChatClient;
class EnetRealtimeClient;
}  // namespace platform

namespace online {

class OnlineManager {
public:
    static constexpr int kScriptLength = 100;
    static constexpr const char* kGameScene = "GameScene";

    // The current device's online manager.
    static OnlineManager& instance();

    static constexpr std::string_view kDeviceIdentityKey = "unique_identifier";
    static constexpr std::string_view kInvitationsChannel = "invitationsChannel";
    static constexpr double kBackgroundTimeoutLong = 300;
    static constexpr double kBackgroundTimeoutOneMinute = 60;

    OnlineManager();
    ~OnlineManager();
    OnlineManager(const OnlineManager&) = delete;
    OnlineManager& operator=(const OnlineManager&) = delete;

    // Starts the chain on the current device (once; a second call while it runs or after it
    // succeeded does nothing). The realtime connection is the device's RealtimeClient when
    // that is an EnetRealtimeClient; any other transport is left as it is.
    void Login(const match::DeploymentSettings& settings);
    // The device identity: a random GUID made once and kept in the preferences, never logged.
    static std::string deviceIdentity(platform::Device& device);
    // Leaves both connections and forgets the game-backend identity (a logout or user switch).
    void DisconnectFromService();

    const std::string& PlayerServiceId() const { return playerServiceId_; }
    bool isInMaster() const;
    bool isInLobby() const;
    // The room service is reached, or a connection to it is on its way.
    bool realtimeReachable() const;
    bool chatSubscribed() const { return chatSubscribed_; }
    platform::EnetChatClient* chatClient() const { return chat_.get(); }
    // Told once when the game-backend login fails (the connection-lost window listens).
    std::function<void(const std::string& error)> onLoginFailed;

    // Draws a new script for the current device and returns its text.
    std::string generateBotMoves();
    // Draws a new script for the current device straight into the match state: what
    // extractBotMoves(generateBotMoves()) does, without the text a phone alone never sends.
    void drawBotMoves();
    // Reads a script text into the match state; a malformed text is refused whole.
    bool extractBotMoves(std::string_view data);

    // A match against the computer, and a match of several people on this phone.
    void PlayofflineMode();
    void PlayOfflineWithReal();
    // Loads the game scene once per match; an online match pays its entry fee here.
    void LoadGameScene();

private:
    struct BotScript {
        std::vector<int> values;
        std::vector<float> delays;
    };
    BotScript drawBotScript();
    enum class Stage { Idle, LoggingIn, LoggedIn };
    void onGameBackendLogin(platform::Device& device, const std::string& playerId);
    void CheckIfFirstTitleLogin(const std::string& playerId);
    void GetRealtimeToken(platform::Device& device);
    void connectToRealtime(const std::string& host, int port);
    void connectToChat(platform::Device& device, const std::string& host, int port);
    platform::EnetRealtimeClient* realtime() const;

    Stage stage_ = Stage::Idle;
    match::DeploymentSettings settings_;
    std::string playerServiceId_;
    std::string authToken_;  // the realtime token; never logged
    platform::Device* device_ = nullptr;
    std::unique_ptr<platform::EnetChatClient> chat_;
    bool chatSubscribed_ = false;

    void fillEmptySeats(const std::string& namePrefix);
};

}  // namespace online

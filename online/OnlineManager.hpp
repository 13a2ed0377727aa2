#pragma once
// The online manager: the phone's link to the game-backend service, the room service and
// its chat. Its start-up runs the chain device identity -> game-backend login (with the
// first-login data check) -> realtime token -> room service and chat, each over ENet at
// the address the token answer names. It also carries the computer seats' dice script,
// which the phone that creates a room (or starts a match against the computer) draws and
// every other phone reads from the room.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/DeploymentSettings.hpp"
#include "match/GameBackend.hpp"
#include "match/TableChoice.hpp"
#include "match/rules/Dice.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Device;
class EnetChatClient;
class EnetRealtimeClient;
}  // namespace platform

namespace online {

class OnlineManager {
public:
    static constexpr int kScriptLength = match::rules::kComputerScriptLength;
    static constexpr const char* kGameScene = "GameScene";
    static constexpr const char* kMenuScene = "MenuScene";
    static constexpr const char* kUnpaidFeeReason = "Your entry fee could not be paid, so you left the match.";

    // The current device's online manager.
    static OnlineManager& instance();

    static constexpr std::string_view kDeviceIdentityKey = "unique_identifier";
    static constexpr std::string_view kInvitationsChannel = "invitationsChannel";
    static constexpr double kBackgroundTimeoutLong = 300;
    static constexpr double kBackgroundTimeoutOneMinute = 60;
    static constexpr std::string_view kInvitationTag = "INVITE_TO_PLAY_PRIVATE";
    static constexpr std::size_t kMaxRoomNameBytes = 64;

    // An invitation to a private room, as another player sent it over the chat.
    struct Invitation {
        std::string senderId;
        std::string senderName;
        int payout = 0;
        std::string room;
    };
    // Reads "INVITE_TO_PLAY_PRIVATE;name;payout;room"; a name that held ";" still reads
    // whole. Anything else, or a payout that is not an integer, is no invitation.
    static std::optional<Invitation> readInvitation(const std::string& sender, std::string_view text);

    OnlineManager();
    ~OnlineManager();
    OnlineManager(const OnlineManager&) = delete;
    OnlineManager& operator=(const OnlineManager&) = delete;

    // Starts the chain on the current device (once; a second call while it runs or after it
    // succeeded does nothing). The realtime connection is the device's RealtimeClient when
    // that is an EnetRealtimeClient; any other transport is left as it is. With the backend
    // account's session token the game-backend player is linked to that account, so the
    // server pays the account the wins the room service records for the player.
    void Login(const match::DeploymentSettings& settings, std::string accountToken = {});
    // The device identity: a random GUID made once and kept in the preferences, never logged.
    static std::string deviceIdentity(platform::Device& device);
    // A computer seat's picture, drawn on the current device from `avatars` (the scene's list
    // when empty): never the list's last picture, nor the player's own.
    static std::string computerPicture(std::vector<std::string> avatars = {});
    // Ends the online session (a logout or user switch): leaves the room, closes both
    // connections, forgets the game-backend ticket, identity and account link, and ends the
    // reconnecting; the next Login runs the whole start-up again.
    void DisconnectFromService();

    const std::string& PlayerServiceId() const { return playerServiceId_; }
    bool isInMaster() const;
    bool isInLobby() const;
    // The room service is reached, or a connection to it is on its way.
    bool realtimeReachable() const;
    bool chatSubscribed() const { return chatSubscribed_; }
    platform::EnetChatClient* chatClient() const { return chat_.get(); }
    // Told once when the game-backend login fails.
    std::function<void(const std::string& error)> onLoginFailed;
    // Why the last game-backend login failed; empty while none did.
    const std::string& loginError() const { return loginError_; }
    // How many game-backend logins failed so far (a retry that fails again counts anew).
    int loginFailures() const { return loginFailures_; }
    // Starts the chain again after a failed login.
    void retryLogin();
    // The connection to the room service is gone, or its first attempt never got through.
    bool realtimeLost() const { return realtimeLost_; }
    // A new token and a new connection to the room service and the chat, after a loss.
    void reconnect();
    // The player asks for the room service again: the login first when that is what failed,
    // else a new token and connection unless one is reached or on its way.
    void connectAgain();

    // Invitations: sends "INVITE_TO_PLAY_PRIVATE;" + own name + ";" + message to a player
    // (message = payout + ";" + room); what arrives from others waits here for the dialog
    // (during a match, till the menu), oldest first, one per sender (his newest), at most
    // kMostInvitations (the oldest goes first).
    static constexpr std::size_t kMostInvitations = 5;
    bool challengeFriend(const std::string& id, const std::string& message);
    void OnPrivateMessage(const std::string& sender, const std::string& message);
    std::optional<Invitation> takeInvitation();
    bool hasInvitation() const { return !invitations_.empty(); }

    // Friends from the game-backend service, loaded once (again with `reload`); their chat
    // status is followed. friendsLoaded() counts the answers, so a screen sees a new list.
    void GetServiceFriends(bool reload = false);
    const std::vector<match::GameBackend::Friend>& friends() const { return friends_; }
    int friendsLoaded() const { return friendsLoaded_; }
    bool isOnline(const std::string& playerId) const;
    // Adds a player as a friend on the game-backend service, or takes one off the list; the
    // list is read again after either. `done` hears how it went (the service's refusal).
    void addFriend(const std::string& playerId, const match::GameBackend::Done& done = {});
    void removeFriend(const std::string& playerId, const match::GameBackend::Done& done = {});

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
    // Loads the game scene once per match; an online match pays its entry fee here, and
    // leaves for the menu (kUnpaidFeeReason) when the fee is refused or never answered.
    void LoadGameScene();

private:
    match::rules::DiceScript drawBotScript();
    void linkToAccount(platform::Device& device);
    enum class Stage { Idle, LoggingIn, LoggedIn };
    void onGameBackendLogin(platform::Device& device, const std::string& playerId);
    void CheckIfFirstTitleLogin(const std::string& playerId);
    void GetRealtimeToken(platform::Device& device);
    void connectToRealtime(const std::string& host, int port);
    void connectToChat(platform::Device& device, const std::string& host, int port);
    platform::EnetRealtimeClient* realtime() const;
    void followFriends();
    void forgetFriendStatus();
    void payEntryFee(platform::Device& device, const match::TableChoice& table);
    void leaveUnpaidMatch(platform::Device& device, int match);

    Stage stage_ = Stage::Idle;
    match::DeploymentSettings settings_;
    std::string playerServiceId_;
    std::string authToken_;     // the realtime token; never logged
    std::string accountToken_;  // the backend account's session, for the link; never logged
    platform::Device* device_ = nullptr;
    std::unique_ptr<platform::EnetChatClient> chat_;
    bool chatSubscribed_ = false;
    std::string loginError_;
    int loginFailures_ = 0;
    bool realtimeLost_ = false;
    std::deque<Invitation> invitations_;
    std::vector<match::GameBackend::Friend> friends_;
    std::vector<std::string> followed_;
    std::map<std::string, bool> online_;
    bool alreadyGotFriends_ = false;
    bool friendsRequested_ = false;
    bool friendsStale_ = false;  // changed while a read was on its way: read once more
    int friendsLoaded_ = 0;
    int feesAsked_ = 0;  // one per paid match, so a late answer finds its own

    void fillEmptySeats(const std::string& namePrefix);
};

}  // namespace online

#pragma once
// The screens of online play: in the menu scene the matchmaking screen with its join-failed
// window, the private-room dialog, the friend list (opened from the table selection and from
// an empty seat of one's own private room) and the invitation dialog; and, kept
// across scenes, the connection-lost and reconnecting windows.
namespace platform {
class Device;
class Dialog;
class SceneObject;
}  // namespace platform

namespace matchflow {
class PlayerInfoController;
}

namespace online {
class ConnectionWindows;
class FriendRequest;
class FriendsPanel;
class InvitationDialog;
class MatchmakingScreen;
class PrivateRoomDialog;
}  // namespace online

namespace shell {
class MenuScreen;
class TableSelectionScreen;
}  // namespace shell

namespace scenes {

struct OnlineScreens {
    online::MatchmakingScreen* matchmaking = nullptr;
    online::PrivateRoomDialog* privateRoom = nullptr;
    online::FriendsPanel* friends = nullptr;
    online::InvitationDialog* invitation = nullptr;
};

class OnlineScreensBuilder {
public:
    // Into the menu scene's root, over the table selection; `dialog` tells the player why a
    // private room cannot be made.
    static OnlineScreens build(platform::SceneObject& root, shell::MenuScreen& menu, platform::Dialog& dialog);
    // Into the game scene: the friend-request dialog, told by the player-information window.
    static online::FriendRequest& friendRequest(platform::SceneObject& root, matchflow::PlayerInfoController& info);
    // The device's connection windows, made once on a root kept across loads.
    static online::ConnectionWindows& connectionWindows(platform::Device& device);

private:
    static online::MatchmakingScreen& buildMatchmaking(platform::SceneObject& root);
    static online::PrivateRoomDialog& buildPrivateRoom(platform::SceneObject& root);
    static online::FriendsPanel& buildFriends(platform::SceneObject& root);
    static online::InvitationDialog& buildInvitation(platform::SceneObject& root);
    static void wireChallenges(shell::TableSelectionScreen& tables, online::FriendsPanel& friends,
                               platform::SceneObject& holder, platform::Dialog& dialog);
};

}  // namespace scenes

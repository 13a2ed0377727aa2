#pragma once
// The matchmaking screen: the player's own name, one seat per opponent the room holds (slot i
// of the match state is seat view i on every phone), how long the search has run and what
// comes next (computer seats after the wait, where the operator allows them), the private
// room's code with its share button, and the cancel, leave and start buttons; the join-failed
// window over it when a search ends without a match. What it shows is read from the device's Matchmaker each frame, so
// it is open exactly while a search is under way or its failure is still to be read.
#include <array>
#include <functional>
#include <string>

#include "platform/Component.hpp"

namespace platform {
class AudioSource;
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace online {

class MatchmakingScreen : public platform::Component {
public:
    static constexpr int kSeats = 3;
    static constexpr double kCancelDelaySeconds = 3;
    static constexpr const char* kConnecting = "Connecting to the game server...";
    static constexpr const char* kCodeCopied = "Code copied: paste it to a friend, then press Start.";

    struct Seat {
        platform::SceneObject* root = nullptr;
        platform::Image* picture = nullptr;
        platform::Text* name = nullptr;
        platform::Text* searching = nullptr;      // shown while the seat waits for somebody
        platform::SceneObject* invite = nullptr;  // an empty seat of one's own private room
    };

    // Set by the scene.
    platform::SceneObject* canvas = nullptr;
    platform::Text* nameLabel = nullptr;
    platform::Image* ownPicture = nullptr;
    platform::Text* statusText = nullptr;
    platform::SceneObject* roomCodePanel = nullptr;
    platform::Text* roomCodeText = nullptr;
    std::array<Seat, kSeats> seats{};
    platform::SceneObject* cancelButton = nullptr;  // a random search
    platform::SceneObject* leaveButton = nullptr;   // a private room
    platform::Button* startButton = nullptr;        // one's own private room
    platform::SceneObject* failedWindow = nullptr;
    platform::Text* failedText = nullptr;
    platform::SceneObject* closeButton = nullptr;   // the failed window's OK
    platform::SceneObject* retryButtons = nullptr;  // its "Try again" and "Cancel", when the server was out of reach
    platform::AudioSource* playerJoin = nullptr;
    platform::AudioSource* playerLeft = nullptr;
    // Opens the friend list to invite from an empty seat.
    std::function<void()> openFriends;

    // The buttons.
    void cancelMatching();
    void CancelWaitingForPlayer();
    void StartGamePrivate();
    void ShareCode();
    void closeFailed();
    void retrySearch();
    void inviteFriend();

    bool isOpen() const { return open_; }
    // "1:05": minutes and seconds, as the status shows a wait.
    static std::string minutesAndSeconds(double seconds);

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void reset();
    void showSeats();
    void showButtons();
    std::string status() const;
    std::string searchStatus() const;
    bool open_ = false;
    bool cancelPending_ = false;
    bool codeCopied_ = false;
    int seated_ = 0;
};

}  // namespace online

#pragma once
// The two windows that live across scenes. The connection-lost window: the game-backend
// login failed (retry or quit), or the room service went away during an online match,
// which cannot go on (back to the menu or quit; no winning is paid without a result the
// service recorded). The reconnecting window: a banner while the phone reaches the room
// service again after losing it, which it tries every few seconds.
#include "platform/Component.hpp"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace online {

class ConnectionWindows : public platform::Component {
public:
    static constexpr const char* kRoot = "ConnectionWindows";
    static constexpr double kReconnectSeconds = 5;

    enum class Reason { None, LoginFailed, LostInMatch };

    // Set by the scene.
    platform::SceneObject* lostWindow = nullptr;
    platform::Text* lostText = nullptr;
    platform::SceneObject* retryButton = nullptr;
    platform::SceneObject* menuButton = nullptr;
    platform::SceneObject* reconnectingWindow = nullptr;

    // The device's windows, when its start scene made them.
    static ConnectionWindows* of(platform::Device& device);

    void showDialog(Reason reason);
    // The buttons.
    void retry();
    void backToMenu();
    void closeApp();

    Reason shown() const { return reason_; }

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    bool inOnlineMatch();
    platform::Task reconnectWhileLost();
    Reason reason_ = Reason::None;
    int loginFailuresSeen_ = 0;
    bool wasLost_ = false;
};

}  // namespace online

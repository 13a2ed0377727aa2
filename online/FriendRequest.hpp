#pragma once
// Friends met in a match: once the player-information window's friend request went through,
// the other phones are told (match message 192) and show the friend-request dialog, whose
// Accept adds the sender back. The friend list is read again after each.
#include <memory>
#include <string>

#include "platform/Component.hpp"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace online {

class FriendRequest : public platform::Component {
public:
    // Set by the scene.
    platform::SceneObject* window = nullptr;  // the friend-request dialog
    platform::Text* text = nullptr;
    platform::SceneObject* addedWindow = nullptr;  // how the Accept went, once the service answered
    platform::Text* addedText = nullptr;

    // This player asked `playerId` to be friends (the service took it).
    void friendAdded(const std::string& playerId);
    // The dialog's buttons.
    void accept();
    void reject();
    const std::string& friendID() const { return friendId_; }

    void onCreate() override;
    void onDestroy() override;

private:
    void onRequest(int senderActor);
    int listener_ = 0;
    std::string friendId_;
    std::string friendName_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers that outlive the match are dropped
};

}  // namespace online

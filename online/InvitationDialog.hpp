#pragma once
// The invitation dialog: another player asks this one into his private room. Accepting
// leaves any room the player is in and joins the invited one (the not-enough-coins
// answer comes from the room's own fee once it is joined); refusing changes nothing, so a
// player waiting in a room stays in it. The invitations that waited (a match meanwhile)
// come one after another, each once the one shown is answered. Switched off in the
// settings, invitations are dropped with a log line.
#include <string>

#include "platform/Component.hpp"

namespace platform {
class Text;
}

namespace online {

class InvitationDialog : public platform::Component {
public:
    // Set by the scene; the component sits on the dialog's root, which is shown while an
    // invitation waits for an answer.
    platform::Text* text = nullptr;
    platform::Text* payoutCoinsText = nullptr;
    platform::SceneObject* window = nullptr;

    void accept();
    void reject();
    const std::string& roomName() const { return roomName_; }
    const std::string& senderID() const { return senderID_; }

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void hide();
    std::string senderID_;
    std::string roomName_;
    int payout_ = 0;
};

}  // namespace online

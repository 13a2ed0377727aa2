#pragma once
// The friend list: the player's friends on the game-backend service with their chat
// status, each with an invite button that asks him into the private room this player made.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

namespace online {

class FriendsPanel : public platform::Component {
public:
    static constexpr int kMaxRows = 8;

    struct Row {
        platform::SceneObject* root = nullptr;
        platform::Text* name = nullptr;
        platform::Text* status = nullptr;
        platform::Button* invite = nullptr;
        platform::Text* inviteCaption = nullptr;
    };

    // Set by the scene; the component sits on the panel's root.
    platform::SceneObject* list = nullptr;
    platform::Text* emptyNote = nullptr;
    std::function<Row(platform::SceneObject& list, int position)> makeRow;

    // Opens the panel and reads the list (once; the panel shows what is known meanwhile).
    void open();
    void challenge(int position);
    const std::vector<Row>& rows() const { return rows_; }

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void rebuild();
    std::vector<Row> rows_;
    std::vector<std::string> invited_;
    std::string invitedRoom_;
    int shownList_ = -1;
};

}  // namespace online

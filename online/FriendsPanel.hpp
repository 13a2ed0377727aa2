#pragma once
// The friend list: the player's friends on the game-backend service with their chat status.
// Each row's button asks the friend into the private room this player made ("Invite"), or,
// with no such room, challenges him: the table selection then makes a private room of the
// table the player picks and sends the invitation ("Challenge"). A row's "Remove" takes the
// friend off the list; the player's own id is shown, and a friend is added by his.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Dialog.hpp"

namespace platform {
class Button;
class InputField;
class SceneObject;
class ScrollView;
class Text;
}  // namespace platform

namespace online {

class FriendsPanel : public platform::Component {
public:
    static constexpr std::size_t kPlayerIdLength = 16;

    struct Row {
        platform::SceneObject* root = nullptr;
        platform::Text* name = nullptr;
        platform::Text* status = nullptr;
        platform::Button* invite = nullptr;
        platform::Text* inviteCaption = nullptr;
        platform::Button* remove = nullptr;
    };

    // Set by the scene; the component sits on the panel's root.
    platform::SceneObject* list = nullptr;
    platform::ScrollView* listView = nullptr;  // scrolls the list when it runs past the panel
    platform::Text* emptyNote = nullptr;
    platform::Text* ownIdText = nullptr;
    platform::InputField* idField = nullptr;
    platform::Text* message = nullptr;
    std::function<Row(platform::SceneObject& list, int position)> makeRow;
    // A friend challenged with no private room of one's own: the scene picks the table.
    std::function<void(const std::string& playerId, const std::string& name)> onChallenge;

    // Opens the panel and reads the list (once; the panel shows what is known meanwhile).
    void open();
    // A row's buttons.
    void challenge(int position);
    void remove(int position);
    // The add button: the player id typed in idField.
    void addById();
    const std::vector<Row>& rows() const { return rows_; }

    // A typed player id as the service spells ids (upper-case hexadecimal), or "" when it is none.
    static std::string readPlayerId(std::string_view typed);

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void rebuild();
    bool mayInvite();
    static std::string nameOf(const std::string& playerId, const std::string& displayName);
    void say(const std::string& text, platform::Dialog::Tone tone = platform::Dialog::Tone::Info);
    std::vector<Row> rows_;
    std::vector<std::string> invited_;
    std::string invitedRoom_;
    int shownList_ = -1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers that outlive the panel are dropped
};

}  // namespace online

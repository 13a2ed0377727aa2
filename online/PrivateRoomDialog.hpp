#pragma once
// The private-room dialog: create a room for the table chosen, named with a new 4-digit
// code, or type a friend's code and join his room. The join is pressable once the code has
// four characters. The matchmaking screen takes over from either.
#include <functional>

#include "platform/Component.hpp"

namespace platform {
class Button;
class Dialog;
class InputField;
class SceneObject;
}  // namespace platform

namespace online {

class PrivateRoomDialog : public platform::Component {
public:
    static constexpr std::size_t kCodeLength = 4;

    // Set by the scene.
    platform::InputField* codeField = nullptr;
    platform::SceneObject* confirmationText = nullptr;  // "four digits" while the code is short
    platform::Button* joinButton = nullptr;
    platform::Dialog* dialog = nullptr;  // select a table first, not enough coins
    // Whether a table is chosen on the table selection (its stake is the room's).
    std::function<bool()> tableChosen;

    void CreateRoom();
    void JoinByRoomID();
    void onValueChanged();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void close();
};

}  // namespace online

#pragma once
// The menu until its full screens exist: it shows the player record, starts a match against
// the computer and logs out. Made when the menu scene loads, it also takes down the online
// manager's splash, its set-up being done.
#include "backend/MenuWidgets.hpp"
#include "platform/Component.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Text;
}

namespace shell {

class MenuScreen : public platform::Component {
public:
    static constexpr const char* kLoginScene = "LoginSplash";

    // Set by the scene before the screen is created; every widget may be absent.
    backend::APIManager* api = nullptr;
    backend::MenuWidgets widgets;
    platform::Text* playerLabel = nullptr;  // the player's name in the game, a guest's too

    // The buttons' actions.
    void playComputer();
    void logOut();

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace shell

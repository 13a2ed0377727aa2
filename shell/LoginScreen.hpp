#pragma once
// The login screen's behaviour: the start-up sequences that reveal the login panel (or, with
// a saved login, fetch the player record and go on to the menu), the panels' buttons, which
// hand what was typed to the persistent APIManager, and the back key.
#include "backend/LoginWidgets.hpp"
#include "platform/Component.hpp"

namespace backend {
class APIManager;
}

namespace shell {

class LoginScreen : public platform::Component {
public:
    static constexpr double kRevealSeconds = 3.1;

    // Set by the scene before the screen is created; every widget may be absent.
    backend::APIManager* api = nullptr;
    backend::LoginWidgets widgets;

    // The buttons' actions.
    void logIn();
    void submitSignUp();
    void playAsGuest();
    void requestPasswordCode();
    void changePassword();
    void showSignUp();
    void showLogin();
    void showForgotPassword();
    void closeAgeNotice();

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    platform::Task openLogin();
    platform::Task loginMenu();
    void continueWithSavedLogin();
    // Shows one of the login screen's panels and hides the others.
    void showOnly(platform::SceneObject* panel);
};

}  // namespace shell

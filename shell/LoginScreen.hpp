#pragma once
// The login screen's behaviour: the start-up sequences that reveal the login panel (or, with
// a saved login, fetch the player record and go on to the menu), the panels' buttons, which
// hand what was typed to the persistent APIManager, the back key, and the account flows'
// steps shown on its widgets, with the timers that follow a login and a sign-up.
#include "backend/LoginStep.hpp"
#include "platform/Component.hpp"
#include "shell/LoginWidgets.hpp"

namespace backend {
class APIManager;
}

namespace shell {

class LoginScreen : public platform::Component, public backend::LoginView {
public:
    static constexpr double kRevealSeconds = 3.1;

    // Set by the scene before the screen is created; every widget may be absent.
    backend::APIManager* api = nullptr;
    LoginWidgets widgets;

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

    void showStep(const backend::LoginStep& step) override;

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    platform::Task openLogin();
    platform::Task loginMenu();
    void continueWithSavedLogin();
    // Shows one of the login screen's forms and hides the others.
    void showOnly(backend::LoginStep::Form form);
    platform::SceneObject* panelOf(backend::LoginStep::Form form) const;
    platform::Text* labelOf(backend::LoginStep::Place place) const;
    void empty(backend::LoginStep::Form form);
    void clearMessages();
    void clearMessagesAsTyped();
    // The login path's loading page and splash go a while after the request went out.
    void hideStartUpLater();
};

}  // namespace shell

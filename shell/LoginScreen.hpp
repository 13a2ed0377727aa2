#pragma once
// The login screen's behaviour: the start-up sequences that reveal the login panel (or, with
// a saved login, fetch the player record and go on to the menu) and the panels' buttons,
// which hand what was typed to the persistent APIManager.
#include "platform/Component.hpp"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace backend {
class APIManager;
}

namespace scenes {

class LoginScreen : public platform::Component {
public:
    static constexpr double kRevealSeconds = 3.1;
    static constexpr double kHideLoadingSeconds = 3.0;

    // Set by the scene; every object but the APIManager may be absent.
    backend::APIManager* api = nullptr;
    platform::SceneObject* splashCanvas = nullptr;
    platform::SceneObject* choosePanel = nullptr;
    platform::SceneObject* loginPanel = nullptr;
    platform::SceneObject* signUpPanel = nullptr;
    platform::SceneObject* loadingPage = nullptr;

    struct LoginInputs {
        platform::Text* username = nullptr;
        platform::Text* password = nullptr;
        platform::Text* email = nullptr;  // for the forgotten password
    } login;
    struct SignUpInputs {
        platform::Text* username = nullptr;
        platform::Text* password = nullptr;
        platform::Text* fullname = nullptr;
        platform::Text* day = nullptr;
        platform::Text* month = nullptr;
        platform::Text* year = nullptr;
        platform::Text* mobile = nullptr;
        platform::Text* email = nullptr;
    } signUp;

    // The buttons' actions.
    void logIn();
    void submitSignUp();
    void playAsGuest();
    void forgotPassword();
    void showSignUp();
    void showLogin();

protected:
    void onCreate() override;

private:
    static void setShown(platform::SceneObject* object, bool shown);
    platform::Task openLogin();
    platform::Task loginMenu();
    void continueWithSavedLogin();
    void hideLoading();
};

}  // namespace scenes

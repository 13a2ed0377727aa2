#include "scenes/LoginScreen.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace scenes {

namespace {
std::string typed(const platform::Text* field) { return field ? field->text : std::string(); }
}  // namespace

void LoginScreen::setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void LoginScreen::onCreate() {
    // Both wait the same time; started in this order, the first one's effects land first.
    startSequence(openLogin());
    startSequence(loginMenu());
}

platform::Task LoginScreen::openLogin() {
    co_await platform::seconds(kRevealSeconds);
    setShown(splashCanvas, true);
    setShown(choosePanel, false);
}

platform::Task LoginScreen::loginMenu() {
    co_await platform::seconds(kRevealSeconds);
    if (device().preferences().hasKey(backend::APIManager::kLoginKey)) {
        continueWithSavedLogin();
    } else {
        setShown(loginPanel, true);
    }
}

void LoginScreen::continueWithSavedLogin() {
    setShown(choosePanel, false);
    {
        platform::Device::Scope scope(device());
        match::GameManager::Instance().userID = device().preferences().getString(backend::APIManager::kLoginKey);
    }
    platform::Log::info("has key");
    setShown(loadingPage, true);
    invoke("hideLoading", kHideLoadingSeconds, [this] { hideLoading(); });
    setShown(loginPanel, false);
    setShown(signUpPanel, false);
    if (api) api->GetPlayerData();
}

void LoginScreen::hideLoading() {
    setShown(loadingPage, false);
    setShown(splashCanvas, false);
}

void LoginScreen::logIn() {
    if (api) api->OnLoginBtnClick(typed(login.username), typed(login.password));
}

void LoginScreen::submitSignUp() {
    if (!api) return;
    api->OnRegisterBtnClick({typed(signUp.username), typed(signUp.password), typed(signUp.fullname), typed(signUp.day),
                             typed(signUp.month), typed(signUp.year), typed(signUp.mobile), typed(signUp.email)});
}

void LoginScreen::playAsGuest() {
    if (!api) return;
    api->GuestLogin();
    // A guest plays with the coins kept on this phone; nothing is asked of the backend.
    device().loadScene(1);
}

void LoginScreen::forgotPassword() {
    if (api) api->ResetPassword(typed(login.email));
}

void LoginScreen::showSignUp() {
    setShown(loginPanel, false);
    setShown(signUpPanel, true);
}

void LoginScreen::showLogin() {
    setShown(signUpPanel, false);
    setShown(loginPanel, true);
}

}  // namespace scenes

#include "shell/LoginScreen.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Panel.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

namespace {

using platform::show;

std::string typed(const platform::InputField* field) { return field ? field->text() : std::string(); }

}  // namespace

void LoginScreen::onCreate() {
    platform::Log::info(platform::cat("API Manager", object().name()));
    if (api) api->attach(widgets);
    // Both wait the same time; started in this order, the first one's effects land first.
    startSequence(openLogin());
    startSequence(loginMenu());
}

void LoginScreen::onDestroy() {
    if (api) api->detach(widgets);
}

// The back key closes the newest dialog, then goes back from a sign-up or password panel to
// the login panel. It never quits: a player who pressed it once too often would lose his typing.
void LoginScreen::onUpdate() {
    if (!device().service<platform::Keyboard>().consume("back")) return;
    if (device().service<platform::PanelStack>().closeTop()) return;
    for (auto* panel : {widgets.SignupPanel, widgets.forgetPasswordPanel, widgets.changePasswordPanel})
        if (panel && panel->activeSelf()) return showLogin();
}

platform::Task LoginScreen::openLogin() {
    co_await platform::seconds(kRevealSeconds);
    show(widgets.splashCanvas, true);
    show(widgets.choosePanel, false);
}

platform::Task LoginScreen::loginMenu() {
    co_await platform::seconds(kRevealSeconds);
    if (device().preferences().hasKey(backend::APIManager::kLoginKey)) {
        continueWithSavedLogin();
    } else {
        show(widgets.LoginPanel, true);
    }
}

void LoginScreen::continueWithSavedLogin() {
    show(widgets.choosePanel, false);
    {
        platform::Device::Scope scope(device());
        match::GameManager::Instance().userID = device().preferences().getString(backend::APIManager::kLoginKey);
    }
    platform::Log::info("has key");
    show(widgets.LoadingPage, true);
    show(widgets.LoginPanel, false);
    if (!api) return;
    // The same step as after the login button: the loading page and splash go.
    invoke("hideLoading", backend::APIManager::kDelayForLoadingSeconds, [this] { api->Delayforloading(); });
    api->GetPlayerData();
}

void LoginScreen::logIn() {
    if (api) api->OnLoginBtnClick(typed(widgets.emailId), typed(widgets.password));
}

void LoginScreen::submitSignUp() {
    if (!api) return;
    const auto& w = widgets;
    api->OnRegisterBtnClick({typed(w.name), typed(w.SignUppassword), typed(w.confirmPassword), typed(w.date),
                             typed(w.month), typed(w.year), typed(w.mobileNumber), typed(w.emailIdR)});
}

void LoginScreen::playAsGuest() {
    if (api) api->GuestLogin();
}

void LoginScreen::requestPasswordCode() {
    if (api) api->ResetPassword(typed(widgets.forgotPasswordEmail));
}

void LoginScreen::changePassword() {
    if (!api) return;
    const auto& w = widgets;
    api->OnChangePasswordBtnClick(typed(w.changeForgetPasswordEmail), typed(w.otp), typed(w.changedPassword),
                                  typed(w.changedPasswordAgain));
}

void LoginScreen::showOnly(platform::SceneObject* panel) {
    for (auto* p : {widgets.LoginPanel, widgets.SignupPanel, widgets.forgetPasswordPanel, widgets.changePasswordPanel})
        show(p, p == panel);
}

void LoginScreen::showSignUp() { showOnly(widgets.SignupPanel); }

void LoginScreen::showLogin() { showOnly(widgets.LoginPanel); }

void LoginScreen::showForgotPassword() { showOnly(widgets.forgetPasswordPanel); }

void LoginScreen::closeAgeNotice() { show(widgets.error, false); }

}  // namespace shell

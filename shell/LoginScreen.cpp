/*
 * Runs the login scene between its widgets and the APIManager. Button actions read the inputs and
 * pass the text on; the account flows answer through showStep(), which applies the parts a step
 * has set. On creation the screen attaches itself as the view and starts two timed sequences,
 * which reveal the splash and then either the login form or the saved login's loading page.
 * Panels, labels and inputs are looked up by form or message place, so a new form has to be added
 * to panelOf(), empty() and the list in showOnly().
 */
#include "shell/LoginScreen.hpp"

#include <initializer_list>
#include <string>

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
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
using Form = backend::LoginStep::Form;
using Place = backend::LoginStep::Place;

// An absent field reads as empty text, so the APIManager receives the same value as for a blank
// one.
std::string typed(const platform::InputField* field) { return field ? field->text() : std::string(); }

}  // namespace

void LoginScreen::onCreate() {
    if (api) api->attach(static_cast<backend::LoginView&>(*this));
    clearMessagesAsTyped();
    // Both wait the same time; started in this order, the first one's effects land first.
    startSequence(openLogin());
    startSequence(loginMenu());
}

void LoginScreen::onDestroy() {
    // The APIManager outlives this screen, so the view is withdrawn before the object goes;
    // otherwise a late answer could reach a destroyed screen.
    if (api) api->detach(static_cast<const backend::LoginView&>(*this));
}

// The back key closes the newest dialog, then goes back from a sign-up or password panel to
// the login panel. It never quits: a player who pressed it once too often would lose his typing.
void LoginScreen::onUpdate() {
    // The press is consumed even when nothing is left to close, so on the login panel it has no
    // effect.
    if (!device().service<platform::Keyboard>().consume("back")) return;
    if (device().service<platform::PanelStack>().closeTop()) return;
    // The success panel is not listed: back leaves it up, and the registerDone timer moves on from
    // it.
    for (auto* panel : {widgets.SignupPanel, widgets.forgetPasswordPanel, widgets.changePasswordPanel})
        if (panel && panel->activeSelf()) return showLogin();
}

void LoginScreen::showStep(const backend::LoginStep& step) {
    const auto& w = widgets;
    // An unset form keeps the current panel, while Form::None as a set value matches no panel in
    // showOnly() and so hides all five.
    if (step.form) showOnly(*step.form);
    // Old messages go before the step's own message is written further down; the other way round,
    // the new one would be wiped too.
    if (step.clearMessages) clearMessages();
    if (step.hideSplash) {
        show(w.splashCanvas, false);
        show(w.choosePanel, false);
    }
    // Three cases: unset leaves the page as it is, true shows it and false hides it. The loading
    // panel below works the same way.
    if (step.loadingPage) show(w.LoadingPage, *step.loadingPage);
    if (step.loading) show(w.loadinPanel, *step.loading);
    // The code went to the e-mail just typed: the change form starts with it.
    if (step.form == Form::ChangePassword && w.forgotPasswordEmail && w.changeForgetPasswordEmail &&
        w.changeForgetPasswordEmail->text().empty())
        w.changeForgetPasswordEmail->setText(w.forgotPasswordEmail->text());
    for (const auto form : step.emptied) empty(form);
    // Comes after the emptying, so a step can clear the login form and still leave the name filled
    // in.
    if (step.loginName && w.emailId) w.emailId->setText(*step.loginName);
    if (const auto& message = step.message) {
        platform::Dialog::write(labelOf(message->place), message->text, message->tone);
        // The age notice's text sits in a panel of its own, which needs showing as well;
        // closeAgeNotice() hides it again.
        if (message->place == Place::AgeNotice) show(w.error, true);
    }
    if (const auto& question = step.question; question && w.dialog)
        w.dialog->ask(question->text, question->actionText, question->action, question->closeText, question->tone);
    // A sign-up does not log the player in: its success notice gives way to the login form.
    if (step.form == Form::SignUpDone)
        invoke("registerDone", backend::APIManager::kRegisterDoneSeconds, [this] {
            if (api) api->RegisterDone();
        });
}

// Gives null for Form::None as well as for an absent panel. The switch has no default, so a
// compiler can warn when a new form lacks a case.
platform::SceneObject* LoginScreen::panelOf(Form form) const {
    const auto& w = widgets;
    switch (form) {
        case Form::Login: return w.LoginPanel;
        case Form::SignUp: return w.SignupPanel;
        case Form::SignUpDone: return w.successPanel;
        case Form::ForgotPassword: return w.forgetPasswordPanel;
        case Form::ChangePassword: return w.changePasswordPanel;
        case Form::None: break;
    }
    return nullptr;
}

platform::Text* LoginScreen::labelOf(Place place) const {
    const auto& w = widgets;
    switch (place) {
        case Place::Login: return w.loginerror;
        case Place::SignUp: return w.errorMsg;
        case Place::ForgotPassword: return w.ferrorText;
        case Place::ChangePassword: return w.cerrorText;
        case Place::AgeNotice: return w.disText;
    }
    return nullptr;
}

void LoginScreen::empty(Form form) {
    const auto& w = widgets;
    const auto emptied = [](std::initializer_list<platform::InputField*> inputs) {
        for (auto* input : inputs)
            if (input) input->setText({});
    };
    switch (form) {
        case Form::Login: return emptied({w.emailId, w.password});
        case Form::SignUp:
            return emptied(
                {w.name, w.SignUppassword, w.confirmPassword, w.date, w.month, w.year, w.mobileNumber, w.emailIdR});
        case Form::ForgotPassword: return emptied({w.forgotPasswordEmail});
        case Form::ChangePassword:
            return emptied({w.changeForgetPasswordEmail, w.otp, w.changedPassword, w.changedPasswordAgain});
        case Form::SignUpDone:
        case Form::None: return;
    }
}

// A message about what was typed goes once the player types again into that form: a blank
// field's message would otherwise stay beside the field he has filled.
void LoginScreen::clearMessagesAsTyped() {
    const auto& w = widgets;
    // Each listener holds the label pointer itself, so the label must live as long as the input
    // can change. Listeners are added, not replaced, which is why this runs once, from onCreate().
    const auto clears = [](platform::Text* label, std::initializer_list<platform::InputField*> inputs) {
        for (auto* input : inputs)
            if (input && label) input->addChangeListener([label](const std::string&) { label->text.clear(); });
    };
    clears(w.loginerror, {w.emailId, w.password});
    clears(w.errorMsg,
           {w.name, w.SignUppassword, w.confirmPassword, w.date, w.month, w.year, w.mobileNumber, w.emailIdR});
    clears(w.ferrorText, {w.forgotPasswordEmail});
    clears(w.cerrorText, {w.changeForgetPasswordEmail, w.otp, w.changedPassword, w.changedPasswordAgain});
}

void LoginScreen::clearMessages() {
    const auto& w = widgets;
    // The age notice's label is left out: its text stays until the next notice overwrites it.
    for (auto* label : {w.errorMsg, w.loginerror, w.ferrorText, w.cerrorText}) platform::setText(label, {});
}

platform::Task LoginScreen::openLogin() {
    co_await platform::seconds(kRevealSeconds);
    show(widgets.splashCanvas, true);
    show(widgets.choosePanel, false);
}

platform::Task LoginScreen::loginMenu() {
    co_await platform::seconds(kRevealSeconds);
    // Checked after the wait, so what counts is whether a login is saved when the 3.1 seconds are
    // over, not when the screen opened.
    if (device().preferences().hasKey(backend::APIManager::kLoginKey)) {
        continueWithSavedLogin();
    } else {
        show(widgets.LoginPanel, true);
    }
}

void LoginScreen::continueWithSavedLogin() {
    show(widgets.choosePanel, false);
    {
        // The scope makes this screen's device current for the GameManager lookup, and the braces
        // end it straight after. The user ID is in place before GetPlayerData() is called below.
        platform::Device::Scope scope(device());
        match::GameManager::Instance().userID = device().preferences().getString(backend::APIManager::kLoginKey);
    }
    platform::Log::info("has key");
    show(widgets.LoadingPage, true);
    show(widgets.LoginPanel, false);
    if (!api) return;
    // The same step as after the login button: the loading page and splash go.
    hideStartUpLater();
    api->GetPlayerData();
}

void LoginScreen::hideStartUpLater() {
    // The delay counts from this call and does not wait for the server's answer.
    invoke("hideLoading", backend::APIManager::kDelayForLoadingSeconds, [this] {
        if (api) api->Delayforloading();
    });
}

void LoginScreen::logIn() {
    // The timer starts only when the click is accepted; after a false result the splash and
    // loading page are left alone.
    if (api && api->OnLoginBtnClick(typed(widgets.emailId), typed(widgets.password))) hideStartUpLater();
}

void LoginScreen::submitSignUp() {
    if (!api) return;
    const auto& w = widgets;
    // The values go by position, so their order must stay. The third, confirmPassword, carries the
    // full name and is not a repeated password.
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
    // The new password and its repetition are both handed over; they are not compared here.
    api->OnChangePasswordBtnClick(typed(w.changeForgetPasswordEmail), typed(w.otp), typed(w.changedPassword),
                                  typed(w.changedPasswordAgain));
}

void LoginScreen::showOnly(Form shown) {
    // A form missing from this list would never be shown or hidden. Each listed panel is set on
    // every call, so the result does not depend on which one was open before.
    for (const auto form : {Form::Login, Form::SignUp, Form::SignUpDone, Form::ForgotPassword, Form::ChangePassword})
        show(panelOf(form), form == shown);
}

void LoginScreen::showSignUp() { showOnly(Form::SignUp); }

void LoginScreen::showLogin() { showOnly(Form::Login); }

void LoginScreen::showForgotPassword() { showOnly(Form::ForgotPassword); }

// Only the notice goes; the form that was open stays open with its typing.
void LoginScreen::closeAgeNotice() { show(widgets.error, false); }

}  // namespace shell

// The login screen showing the account flows' steps on its panels, labels and inputs, against
// the real backend on loopback.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backend/APIManager.hpp"
#include "backend/ClientDevice.hpp"
#include "backend/LiveBackend.hpp"
#include "backend/LogCapture.hpp"
#include "backend/LoopbackHttpServer.hpp"
#include "platform/Dialog.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "shell/LoginScreen.hpp"

namespace {

using backend::APIManager;
using backend::SignUpForm;
using backend::testing::ClientDevice;
using backend::testing::LiveBackend;
using backend::testing::LogCapture;
using shell::LoginScreen;
using shell::LoginWidgets;

// The phone with a login screen whose every panel, label and input exists.
struct LoginPhone : ClientDevice {
    // The ClientDevice base is built first, so its device and api are there when the body uses
    // them. The body builds the scene, then runs the clock past the reveal, so a test starts with
    // the login form already showing.
    explicit LoginPhone(const std::string& baseUrl) : ClientDevice(baseUrl) {
        device.build([&] {
            auto& root = device.createRoot("LoginCanvas");
            screen = &root.addComponent<LoginScreen>();
            // The screen shares the device's APIManager. A test can press a button on the screen
            // or call phone.api directly and see the outcome on the same labels and panels.
            screen->api = api;
            auto& w = screen->widgets;
            // The table holds pointers to members, so w.*panel is the slot for one widget. Each
            // slot gets its own object, hidden at first: a panel found active later was opened by
            // the screen or the flow, not by this setup.
            for (auto panel : kPanels) {
                w.*panel = &root.addChild("Panel");
                (w.*panel)->setActive(false);
            }
            for (auto text : kTexts) w.*text = &root.addChild("Text").addComponent<platform::Text>();
            for (auto input : kInputs) w.*input = &root.addChild("Input").addComponent<platform::InputField>();
        });
        // The screen reveals its login form 3.1 s after it is made: past that first, so that the
        // reveal never lands in the middle of a flow that a test waits on.
        device.runFor(LoginScreen::kRevealSeconds + 0.1);
    }

    LoginWidgets& widgets() { return screen->widgets; }

    // Typed into the screen's forms and sent with their buttons.
    void signUp(const std::string& name) {
        // Filling the inputs and pressing the button tests the screen's own reading of its form,
        // which a direct call to OnRegisterBtnClick would skip.
        auto& w = widgets();
        const SignUpForm form{name, "secret" + name, name + " Full", "1", "2", "1990", "555", name + "@mail.test"};
        // The pairing is by use, not by member name: w.confirmPassword receives the full name, not
        // a repeat of the password. For "ann" it holds "ann Full", which comes back later as the
        // account's playerName.
        for (const auto& [input, text] : {std::pair{w.name, form.username},
                                          {w.SignUppassword, form.password},
                                          {w.confirmPassword, form.fullname},
                                          {w.date, form.day},
                                          {w.month, form.month},
                                          {w.year, form.year},
                                          {w.mobileNumber, form.mobile},
                                          {w.emailIdR, form.email}})
            input->setText(text);
        screen->submitSignUp();
        // On failure ASSERT_TRUE returns from this helper alone. The test is marked as failed, but
        // the caller goes on with its next line.
        ASSERT_TRUE(settle());
    }
    void logIn(const std::string& name, const std::string& password) {
        widgets().emailId->setText(name);
        widgets().password->setText(password);
        screen->logIn();
        ASSERT_TRUE(settle());
    }
    // Builds the password by the same rule as signUp, so it fits a player registered there whose
    // password has not been changed since.
    void logIn(const std::string& name) { logIn(name, "secret" + name); }

    // Set while the scene is built. It is a plain pointer to a component created on the canvas
    // object, and is not deleted here.
    LoginScreen* screen = nullptr;

private:
    using W = LoginWidgets;
    // These three tables decide which widgets exist in the tests. A member added to LoginWidgets
    // needs an entry here too, or the constructor will not create an object for it.
    static constexpr platform::SceneObject* W::*kPanels[] = {
        &W::LoginPanel,          &W::SignupPanel, &W::successPanel, &W::choosePanel, &W::forgetPasswordPanel,
        &W::changePasswordPanel, &W::error,       &W::loadinPanel,  &W::LoadingPage, &W::splashCanvas};
    static constexpr platform::Text* W::*kTexts[] = {&W::loginerror, &W::errorMsg, &W::ferrorText, &W::cerrorText,
                                                     &W::disText};
    static constexpr platform::InputField* W::*kInputs[] = {&W::emailId,
                                                            &W::password,
                                                            &W::name,
                                                            &W::SignUppassword,
                                                            &W::confirmPassword,
                                                            &W::date,
                                                            &W::month,
                                                            &W::year,
                                                            &W::mobileNumber,
                                                            &W::emailIdR,
                                                            &W::forgotPasswordEmail,
                                                            &W::changeForgetPasswordEmail,
                                                            &W::otp,
                                                            &W::changedPassword,
                                                            &W::changedPasswordAgain};
};

class LoginScreenTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The capture comes first so that it
    // spans the whole life of server and phone, and the server comes before the phone because the
    // phone needs its baseUrl().
    LogCapture log;
    LiveBackend server;
    LoginPhone phone{server.baseUrl()};
};

TEST_F(LoginScreenTest, SignUpThenLoginSavesTheSessionAndFillsTheAccount) {
    auto& w = phone.widgets();
    ASSERT_TRUE(w.LoginPanel->activeSelf()) << "revealed";
    phone.signUp("ann");
    EXPECT_EQ(w.errorMsg->text, "Signed up.") << "the game's words for the server's";
    EXPECT_EQ(w.errorMsg->colour, platform::Dialog::kSuccessInk);
    EXPECT_EQ(w.name->text(), "") << "the sign-up form is emptied";
    EXPECT_EQ(w.emailId->text(), "ann") << "the login form has the new user name";
    EXPECT_EQ(w.password->text(), "");
    EXPECT_FALSE(phone.preferences().hasKey(APIManager::kLoginKey)) << "a sign-up does not log in";
    EXPECT_TRUE(w.successPanel->activeSelf());
    EXPECT_FALSE(w.SignupPanel->activeSelf());
    phone.device.runFor(APIManager::kRegisterDoneSeconds);
    EXPECT_FALSE(w.successPanel->activeSelf());
    EXPECT_TRUE(w.LoginPanel->activeSelf());
    EXPECT_EQ(w.emailId->text(), "ann") << "a password is all that is left to type";
    EXPECT_FALSE(phone.api->onlineSplashCanvas->activeSelf());

    phone.logIn("ann");
    auto& gm = phone.game();
    EXPECT_EQ(gm.nameMy, "ann");
    EXPECT_FALSE(gm.userID.empty());
    EXPECT_EQ(phone.preferences().getString(APIManager::kLoginKey), gm.userID);
    const auto session = phone.preferences().getString(APIManager::kSessionKey);
    EXPECT_FALSE(session.empty());
    EXPECT_FALSE(log.mentions(session)) << "the session token never reaches the log";
    EXPECT_FALSE(log.mentions("secretann"));
    EXPECT_FALSE(w.loadinPanel->activeSelf());
    EXPECT_FALSE(w.LoginPanel->activeSelf());
    EXPECT_FALSE(w.splashCanvas->activeSelf());

    // The login path's loading page and splash go three seconds after the button.
    w.LoadingPage->setActive(true);
    phone.device.runFor(APIManager::kDelayForLoadingSeconds);
    EXPECT_FALSE(w.LoadingPage->activeSelf());

    const auto& fields = phone.account();
    EXPECT_FALSE(fields.Uid.empty());
    EXPECT_FALSE(fields.friendrefferalCode.empty());
    EXPECT_EQ(fields.playerName, "ann Full");
    EXPECT_EQ(fields.emailId, "ann@mail.test");
    EXPECT_EQ(fields.mobileNumber, "555");
    EXPECT_EQ(fields.appVersionFromApi, "0.1");
    EXPECT_EQ(fields.gamesWon, "0");

    // The record read later goes with the session and sets the balance to the server's figure.
    server.credit("ann", "75.5");
    gm.nameMy.clear();
    phone.api->GetPlayerData();
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(gm.coinsCount.text(), "75.5");
    EXPECT_EQ(gm.nameMy, "ann");
    EXPECT_EQ(phone.account().playerName, "ann Full");
}

TEST_F(LoginScreenTest, ARefusedLoginShowsTheServersMessageUntilTheNextTry) {
    phone.signUp("bob");
    phone.device.runFor(3);
    phone.logIn("bob", "not-his-password");
    EXPECT_EQ(phone.widgets().loginerror->text, "Wrong user name or password.");
    EXPECT_EQ(phone.api->results, "wrong username and password") << "the server's own text stays as it came";
    EXPECT_FALSE(phone.widgets().loadinPanel->activeSelf());
    EXPECT_TRUE(phone.game().userID.empty());
    EXPECT_FALSE(phone.preferences().hasKey(APIManager::kLoginKey));

    phone.device.runFor(30);
    EXPECT_EQ(phone.widgets().loginerror->text, "Wrong user name or password.") << "it stays to be read";
    EXPECT_EQ(phone.widgets().loginerror->colour, platform::Dialog::kErrorInk);
    phone.api->OnLoginBtnClick("bob", "");
    EXPECT_EQ(phone.widgets().loginerror->text, "Type your password.");
    phone.widgets().password->setText("s");
    EXPECT_EQ(phone.widgets().loginerror->text, "") << "gone once the field is typed into";
}

TEST_F(LoginScreenTest, AForgottenPasswordIsResetWithTheMailedCode) {
    phone.signUp("hal");
    auto& w = phone.widgets();
    phone.screen->showForgotPassword();
    w.forgotPasswordEmail->setText("hal@mail.test");
    phone.screen->requestPasswordCode();
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(w.ferrorText->text, "A code was sent to your e-mail.");
    EXPECT_EQ(w.ferrorText->colour, platform::Dialog::kSuccessInk) << "good news is not written in red";
    EXPECT_FALSE(w.loadinPanel->activeSelf());
    EXPECT_FALSE(w.forgetPasswordPanel->activeSelf());
    EXPECT_TRUE(w.changePasswordPanel->activeSelf());
    EXPECT_EQ(w.forgotPasswordEmail->text(), "");
    EXPECT_EQ(w.changeForgetPasswordEmail->text(), "hal@mail.test") << "not to be typed twice";
    const auto code = server.mail.lastCode("hal@mail.test");
    ASSERT_TRUE(code.has_value());

    // A wrong code is refused with the server's message; the right one sets the new password.
    phone.api->OnChangePasswordBtnClick("hal@mail.test", "000000" == *code ? "111111" : "000000", "newsecret",
                                        "newsecret");
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->status, "false");
    EXPECT_FALSE(w.loadinPanel->activeSelf());
    EXPECT_EQ(phone.api->results, "Invalid or expired OTP");
    EXPECT_EQ(w.cerrorText->text, "That code is wrong or too old. Ask for a new one.");
    EXPECT_TRUE(w.changePasswordPanel->activeSelf()) << "the form stays, to be corrected";
    w.otp->setText(*code);
    phone.api->OnChangePasswordBtnClick("hal@mail.test", *code, "newsecret", "newsecret");
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->status, "true");
    EXPECT_FALSE(w.changePasswordPanel->activeSelf());
    EXPECT_TRUE(w.LoginPanel->activeSelf());
    EXPECT_EQ(w.otp->text(), "") << "the code is not left on the screen";
    EXPECT_EQ(w.cerrorText->text, phone.api->results);
    EXPECT_EQ(w.cerrorText->colour, platform::Dialog::kSuccessInk);
    EXPECT_FALSE(log.mentions(*code));
    EXPECT_FALSE(log.mentions("newsecret"));

    w.emailId->setText("hal");
    w.password->setText("newsecret");
    phone.screen->logIn();
    EXPECT_TRUE(phone.api->onlineSplashCanvas->activeSelf());
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(w.loginerror->text, "") << "the menu follows: nothing is left for the next visit";
    EXPECT_FALSE(phone.game().userID.empty());
    EXPECT_FALSE(w.LoginPanel->activeSelf());
    EXPECT_EQ(w.password->text(), "") << "a login empties its inputs";
    EXPECT_EQ(w.emailId->text(), "");
}

// A plain TEST, since the fixture would start a LiveBackend. The phone is pointed at a closed
// loopback port instead, so its request has nobody to answer it.
TEST(LoginScreenOfflineTest, ALoginWithNoServerSaysTheServerCannotBeReached) {
    LogCapture log;
    LoginPhone offline("http://127.0.0.1:" + std::to_string(backend::testing::LoopbackHttpServer::closedPort()));
    offline.api->OnLoginBtnClick("ivy", "secretivy");
    EXPECT_TRUE(offline.widgets().loadinPanel->activeSelf());
    offline.api->OnLoginBtnClick("ivy", "secretivy");
    offline.api->GuestLogin();
    // Two logins and a guest login were asked for, but the count stays at 1: while the first is
    // under way, the other two are dropped and not queued.
    EXPECT_EQ(offline.api->requestsInFlight(), 1) << "a second tap sends nothing";
    EXPECT_TRUE(offline.game().userID.empty()) << "no guest slips in under a login on its way";
    // A failed request counts as settled too, so this holds without any server.
    ASSERT_TRUE(offline.settle());
    EXPECT_EQ(offline.widgets().loginerror->text, APIManager::kUnreachable);
    EXPECT_FALSE(offline.widgets().loadinPanel->activeSelf());
    EXPECT_FALSE(offline.preferences().hasKey(APIManager::kLoginKey));
}

TEST_F(LoginScreenTest, BlankOrUnderageFormsAreRefusedWithoutAsking) {
    auto& w = phone.widgets();
    struct Case {
        SignUpForm form;
        const char* message;
    };
    const Case cases[] = {
        {{"", "pw", "Full", "1", "2", "1990", "555", "a@b.cd"}, "Type a user name."},
        {{"cat", "pw", "Full", "", "2", "1990", "555", "a@b.cd"}, "Type the day you were born."},
        {{"cat", "pw", "Full", "1", "2", "1990", "555", ""}, "Type your e-mail address."},
        // Not a day of the calendar, or a year still to come.
        {{"cat", "pw", "Full", "31", "2", "1990", "555", "a@b.cd"}, APIManager::kNoSuchDate.data()},
        {{"cat", "pw", "Full", "0", "2", "1990", "555", "a@b.cd"}, APIManager::kNoSuchDate.data()},
        {{"cat", "pw", "Full", "1", "13", "1990", "555", "a@b.cd"}, APIManager::kNoSuchDate.data()},
        {{"cat", "pw", "Full", "1", "2", "2031", "555", "a@b.cd"}, APIManager::kNoSuchDate.data()},
    };
    for (const auto& c : cases) {
        phone.api->OnRegisterBtnClick(c.form);
        EXPECT_EQ(w.errorMsg->text, c.message);
        EXPECT_EQ(w.errorMsg->colour, platform::Dialog::kErrorInk);
        EXPECT_EQ(phone.api->requestsInFlight(), 0) << c.message;
        w.name->setText("cat");
        EXPECT_EQ(w.errorMsg->text, "") << "gone once the form is typed into: " << c.message;
    }
    // Too young: the age notice says so.
    w.errorMsg->text.clear();
    // Born tomorrow eighteen years ago: still seventeen.
    phone.api->OnRegisterBtnClick({"cat", "pw", "Full", "24", "12", "2008", "555", "a@b.cd"});
    EXPECT_TRUE(w.error->activeSelf());
    EXPECT_EQ(w.disText->text, "You must be 18 or older to play for coins.");
    EXPECT_EQ(w.disText->colour, platform::Dialog::kErrorInk);
    EXPECT_EQ(w.errorMsg->text, "");
    EXPECT_EQ(phone.api->requestsInFlight(), 0);
    phone.screen->closeAgeNotice();
    EXPECT_FALSE(w.error->activeSelf());
    phone.api->OnLoginBtnClick("", "pw");
    EXPECT_EQ(w.loginerror->text, "Type your user name.");

    // Born today eighteen years ago: old enough.
    phone.api->OnRegisterBtnClick({"cat", "secretcat", "Full", "23", "12", "2008", "555", "cat@mail.test"});
    EXPECT_EQ(w.loginerror->text, "") << "a new try clears the older messages";
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(w.errorMsg->text, "Signed up.");
    EXPECT_FALSE(w.loadinPanel->activeSelf());

    // The server's refusal reaches the label.
    phone.api->OnRegisterBtnClick({"cat", "secretcat", "Full", "23", "12", "2008", "555", "other@mail.test"});
    EXPECT_TRUE(w.loadinPanel->activeSelf());
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(w.errorMsg->text, "The username has already been taken");
    EXPECT_EQ(w.errorMsg->colour, platform::Dialog::kErrorInk);
    EXPECT_FALSE(w.loadinPanel->activeSelf());

    // A birthday later this year is no age at all, not the eighteen years of the try before.
    phone.api->OnRegisterBtnClick({"kit", "secretkit", "Full", "24", "12", "2026", "555", "kit@mail.test"});
    EXPECT_TRUE(w.error->activeSelf());
    EXPECT_EQ(phone.api->requestsInFlight(), 0);
}

// Nothing the previous player typed stays for the next one: the login e-mail was kept.
TEST_F(LoginScreenTest, LogoutEmptiesEveryFormAndShowsTheLoginForm) {
    phone.signUp("dan");
    phone.logIn("dan");
    auto& w = phone.widgets();
    // The login form has to be hidden first, or finding it open after the logout would prove
    // nothing.
    ASSERT_FALSE(w.LoginPanel->activeSelf());
    // A login empties its own inputs, so text is put back into the login, sign-up and password
    // forms to give the logout something to clear in each.
    for (auto* input : {w.emailId, w.password, w.name, w.SignUppassword, w.emailIdR, w.forgotPasswordEmail, w.otp})
        input->setText("typed by dan");
    w.loginerror->text = "an old message";
    phone.api->LogOut();
    ASSERT_TRUE(phone.settle());
    EXPECT_TRUE(w.LoginPanel->activeSelf());
    for (auto* input : {w.emailId, w.password, w.name, w.SignUppassword, w.emailIdR, w.forgotPasswordEmail, w.otp})
        EXPECT_EQ(input->text(), "");
    EXPECT_EQ(w.loginerror->text, "");
}

}  // namespace

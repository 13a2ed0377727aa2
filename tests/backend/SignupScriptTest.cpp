/*
 * Runs the older sign-up form on a simulated phone against a backend reached over HTTP, and checks
 * both what the phone shows and what the server keeps. The fixture builds the scene and points the
 * form at the server; a registration is then one click followed by running the device until the
 * request has ended. The player's record comes later, after a fixed delay, so tests move the
 * device clock on purpose to see that it is neither early nor missing. Where the form would hide
 * or block something, requests are sent straight to the server instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ClientDevice.hpp"
#include "LiveBackend.hpp"
#include "LogCapture.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/SignupScript.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

using backend::OlderSignUpForm;
using backend::SignupScript;
using backend::testing::ClientDevice;
using backend::testing::LiveBackend;
using backend::testing::LogCapture;

// Gives a form that passes every check, so a test changes just the field it is about. The values
// are matched to the struct by position and are all strings, so reordering its members would still
// compile and silently swap them. "Secret#1" has 8 characters with an uppercase letter, a
// lowercase letter and a special character.
OlderSignUpForm formFor(const std::string& mobile, const std::string& email) {
    return {"Ria Full", email, "Secret#1", "Secret#1", mobile, "411001", "FRIEND1"};
}

// The login-screen phone with the older sign-up form beside its APIManager.
class SignupScriptTest : public ::testing::Test {
protected:
    // Each reference the form writes to is filled in here, before a test clicks anything. The two
    // panels start in opposite states, so a later swap proves that the form changed both.
    SignupScriptTest() {
        phone.device.build([&] {
            auto& root = phone.device.createRoot("OldSignup");
            form = &root.addComponent<SignupScript>();
            label = &root.addChild("ErrorMsg").addComponent<platform::Text>();
            form->signupPanel = &root.addChild("SignupPanel");
            form->loginPanel = &root.addChild("LoginPanel");
            // Hidden at the start; otherwise the check that a registration opens the login panel
            // would pass without the form doing anything.
            form->loginPanel->setActive(false);
            form->player = &root.addChild("Player").addComponent<platform::Text>();
            form->coin = &root.addChild("Coin").addComponent<platform::Text>();
        });
        // A constructor cannot use the fatal ASSERT macros, so a failed setting is recorded and
        // the test still runs.
        EXPECT_TRUE(form->settings.set("plans_url", server.baseUrl()));
        form->errorMsg = label;
    }

    // Waits for the registration's answer only. The form is no longer in flight while the delayed
    // read of the record is still to come, which is why that read has its own helper. Gives false
    // if the limit of 60 is reached first.
    bool settle() {
        return phone.device.runUntil([&] { return !form->requestInFlight(); }, 60.0);
    }
    // A failed ASSERT here leaves this helper, not the calling test, which then goes on with a
    // form that has not settled.
    void registerUser(const OlderSignUpForm& fields) {
        form->OnRegisterBtnClick(fields);
        ASSERT_TRUE(settle());
    }
    // Sends a request outside the form and runs the device until it is done. An empty bearer sends
    // no token at all, which is how the anonymous case is made. On a timeout the failure is
    // recorded and the unfinished request is still returned.
    std::shared_ptr<platform::WebRequest> fetch(std::shared_ptr<platform::WebRequest> request,
                                                const std::string& bearer = {}) {
        if (!bearer.empty()) request->setBearerToken(bearer);
        platform::WebClient::of(phone.device).send(request);
        EXPECT_TRUE(phone.device.runUntil([&] { return request->done(); }, 60.0));
        return request;
    }
    // The record is not asked for before the delay since `since` has passed; answers whether
    // `shown` then holds once the answer has been read.
    bool shownOnlyAfterTheDelay(double since, const std::function<bool()>& shown) {
        // Runs up to 0.1 short of the moment the delay ends. The current time is subtracted
        // because the caller may have used part of the delay already; that moment must still lie
        // ahead when this is called.
        phone.device.runFor(since + SignupScript::kProfileDelaySeconds - 0.1 - phone.device.time());
        // Already true before the delay is over means the record was read too early, or that the
        // condition held from the start. Callers must therefore pass a condition that is false
        // when they call.
        if (shown()) return false;
        return phone.device.runUntil(shown, 60.0);
    }
    // The id goes into the query as it is, so a test can send an empty or malformed one. The
    // result is empty when the body cannot be parsed, so callers assert it before reading fields.
    std::optional<backend::JsonAnswer> userInfo(const std::string& userId, const std::string& bearer = {}) {
        const auto request =
            fetch(platform::WebRequest::get(server.baseUrl() + "/quillfen/api/user_info.php?userid=" + userId), bearer);
        return backend::JsonAnswer::parse(request->body());
    }

    // The order of these members matters: the capture exists before the server and the phone and
    // outlives both, and the phone's initializer needs the server's address.
    LogCapture log;
    LiveBackend server;
    ClientDevice phone{server.baseUrl()};
    // Points into the phone's scene, which owns the component; the same holds for the label below.
    SignupScript* form = nullptr;
    platform::Text* label = nullptr;
};

TEST_F(SignupScriptTest, ARegistrationOpensALoginByMobileAndShowsTheRecordLater) {
    registerUser(formFor("9876543210", "ria@mail.test"));
    // Taken as soon as the answer is in, because the record's delay is measured from here while
    // the steps below use up part of it.
    const double signedUp = phone.device.time();
    EXPECT_EQ(label->text, "User Register Successfully");
    EXPECT_EQ(form->status, "True");
    EXPECT_EQ(phone.preferences().getString(SignupScript::kSignUpKey), "1");
    EXPECT_TRUE(log.mentions("Signup Complete"));
    EXPECT_FALSE(form->signupPanel->activeSelf());
    EXPECT_TRUE(form->loginPanel->activeSelf());
    EXPECT_FALSE(log.mentions("Secret#1")) << "the password travels in the query but never reaches a log";
    // The message is temporary: after this time the label must be empty again, with no further
    // click.
    phone.device.runFor(SignupScript::kErrorClearSeconds);
    EXPECT_EQ(label->text, "");

    // The same account the newer screens use: the mobile number is its login name.
    phone.api->OnLoginBtnClick("9876543210", "Secret#1");
    // This waits for the APIManager's login, whereas the fixture's own settle() watches the
    // sign-up form.
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.account().Uid, server.userId("9876543210"));
    EXPECT_EQ(phone.account().playerName, "Ria Full");

    // The record is read with that login's session, which alone shows the name; no balance
    // was shown before, so none is taken now.
    server.credit("9876543210", "40");
    EXPECT_TRUE(shownOnlyAfterTheDelay(signedUp, [&] { return form->player->text == "Ria Full"; }));
    EXPECT_EQ(form->playerName, "Ria Full");
    // The account holds 40 by now, so an empty text shows that the balance was left out, not that
    // there was none.
    EXPECT_EQ(form->coin->text, "");
    EXPECT_EQ(form->coins, "");

    // Any shown balance, even "0", makes the next read take the server's value, so 0 becomes 40
    // below.
    form->coins = "0";
    form->OnPlayerProfileData();
    // A read asked for by hand waits the full delay again, counted from now.
    EXPECT_TRUE(shownOnlyAfterTheDelay(phone.device.time(), [&] { return form->coin->text == "40"; }));
    EXPECT_EQ(form->coins, "40");
}

TEST_F(SignupScriptTest, ARecordThatCannotBeReadChangesNothing) {
    // No login follows, so the read that this registration has scheduled goes out without a
    // session.
    registerUser(formFor("9876543210", "ria@mail.test"));
    // Label and field are set together, before the delayed answer arrives. The coins must not be
    // empty, since an empty balance would stay untouched even by a successful read and prove
    // nothing.
    form->player->text = form->playerName = "Old Name";
    form->coin->text = form->coins = "5";
    auto unchanged = [&] {
        EXPECT_EQ(form->player->text, "Old Name");
        EXPECT_EQ(form->playerName, "Old Name");
        EXPECT_EQ(form->coin->text, "5");
        EXPECT_EQ(form->coins, "5");
    };

    // Without a session the server refuses to answer (401).
    EXPECT_TRUE(shownOnlyAfterTheDelay(phone.device.time(), [&] { return log.mentions("could not be fetched"); }));
    unchanged();

    // Without this the first failure's message would still match, and the helper would report the
    // second one as too early.
    log.clear();
    // Nothing of the test server is at this address, so the second failure is a missing connection
    // instead of a refusal. It must be set before the read is asked for.
    ASSERT_TRUE(form->settings.set("plans_url", "http://127.0.0.1:1"));
    form->OnPlayerProfileData();
    EXPECT_TRUE(shownOnlyAfterTheDelay(phone.device.time(), [&] { return log.mentions("could not be fetched"); }));
    unchanged();
}

TEST_F(SignupScriptTest, UserInfoShowsNameAndBalanceOnlyToTheOwnSession) {
    registerUser(formFor("9876543210", "ria@mail.test"));
    const auto ria = server.userId("9876543210");
    server.credit("9876543210", "40");
    phone.api->OnLoginBtnClick("9876543210", "Secret#1");
    ASSERT_TRUE(phone.settle());
    // The token is taken from where the login stored it, so the requests below carry the same
    // session the phone would use.
    const auto session = phone.preferences().getString(backend::APIManager::kSessionKey);
    ASSERT_FALSE(session.empty());

    const auto own = userInfo(ria, session);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->record("fullname"), "Ria Full");
    EXPECT_EQ(own->record("coins"), "40");

    // Only the owner is answered: ids cannot be walked to list the players.
    const auto anonymous = userInfo(ria);
    ASSERT_TRUE(anonymous);
    // A refusal is still a readable record with a status, and the fields that would identify the
    // player are absent, not blank.
    EXPECT_EQ(anonymous->record("status"), "False");
    EXPECT_FALSE(anonymous->record("uid"));
    EXPECT_FALSE(anonymous->record("my_referral_code"));

    registerUser(formFor("9000000001", "sam@mail.test"));
    const auto sam = server.userId("9000000001");
    // If both ids were equal, the next request would ask for the session's own record and the
    // refusal would mean nothing.
    ASSERT_NE(sam, ria);
    const auto other = userInfo(sam, session);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->record("status"), "False") << "another player's session is refused";
    EXPECT_FALSE(other->record("my_referral_code"));

    // An empty id, a word, a negative number and a number no player here has. The session is
    // valid, so the id alone causes the refusal.
    for (const char* bad : {"", "abc", "-1", "999999"}) {
        const auto refused = userInfo(bad, session);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->record("status"), "False") << bad;
    }
}

// The mobile number is the account's public name, so a taken one is said; a taken e-mail
// address is answered as a new one would be, and its owner is mailed instead.
TEST_F(SignupScriptTest, ATakenMobileIsRefusedAndATakenEmailLooksLikeANewAccount) {
    registerUser(formFor("9876543210", "ria@mail.test"));

    // The e-mail address is new, so only the mobile number can clash.
    registerUser(formFor("9876543210", "other@mail.test"));
    EXPECT_EQ(label->text, "The mobile has already been taken");
    EXPECT_EQ(form->status, "False");
    // Now the mobile number is new and the address taken; text and status must equal those of a
    // real registration.
    registerUser(formFor("9111111111", "ria@mail.test"));
    EXPECT_EQ(label->text, "User Register Successfully");
    EXPECT_EQ(form->status, "True");
    // The screen claims success, so only the server's side can show that nothing was created.
    EXPECT_EQ(server.balance("9111111111"), "<no such player>") << "no account was made";
    const auto notices = server.mail.notices();
    // Exactly one notice: the refused mobile number above sent none. The size is asserted because
    // the next line reads the first element.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].email, "ria@mail.test");
}

// The cases fix the order of the checks: name, e-mail present, e-mail shape, password present, its
// length, confirmation present, both equal, character classes, then city. A case with two faults
// proves which is found first.
TEST_F(SignupScriptTest, IncompleteFormsAreRefusedWithoutAsking) {
    struct Case {
        // A plain function pointer is enough, because none of the lambdas captures anything.
        void (*spoil)(OlderSignUpForm&);
        const char* message;
    };
    constexpr const char* kLength = "password must contain minimum 6 character and maximum 12 characters.";
    constexpr const char* kClasses =
        "password must contain 1 uppercase character,1 lowercase character,1 special character";
    // Several faults at once show the first in the form's order; a password that passes its
    // checks (lengths 6 and 12) leads on to the later ones.
    const Case cases[] = {
        {[](OlderSignUpForm& f) {
             f.name.clear();
             f.emailId.clear();
         },
         "Name Can't be Blank"},
        {[](OlderSignUpForm& f) {
             f.emailId.clear();
             f.password.clear();
         },
         "Email Can't be Blank"},
        {[](OlderSignUpForm& f) {
             // An address without a dot after the @ is refused, and before the blank password is
             // noticed.
             f.emailId = "ria@mail";
             f.password.clear();
         },
         "Invalid Email id"},
        {[](OlderSignUpForm& f) { f.emailId = "ria mail@mail.test"; }, "Invalid Email id"},
        {[](OlderSignUpForm& f) { f.password.clear(); }, "Password Can't be Blank"},
        {[](OlderSignUpForm& f) {
             // Five characters, one below the minimum; the empty confirmation would be reported if
             // length were checked later.
             f.password = "Ab#12";
             f.confirmPassword.clear();
         },
         kLength},
        {[](OlderSignUpForm& f) { f.password = f.confirmPassword = "Ab#1234567890"; }, kLength},
        {[](OlderSignUpForm& f) {
             // Six characters, the shortest allowed. The cleared city is what shows that the
             // password got through.
             f.password = f.confirmPassword = "Ab#123";
             f.city.clear();
         },
         "City Can't be Blank"},
        {[](OlderSignUpForm& f) {
             f.password = f.confirmPassword = "Ab#123456789";
             f.city.clear();
         },
         "City Can't be Blank"},
        {[](OlderSignUpForm& f) { f.confirmPassword.clear(); }, "Confirm Password Can't be Blank"},
        {[](OlderSignUpForm& f) {
             // The password also lacks an uppercase letter, so this message shows that equality is
             // checked before the character classes.
             f.password = "secret#1";
             f.confirmPassword = "Secret#2";
         },
         "Password and Confirm Password Must be same"},
        {[](OlderSignUpForm& f) {
             f.password = f.confirmPassword = "secret#1";
             f.city.clear();
         },
         kClasses},
        {[](OlderSignUpForm& f) { f.password = f.confirmPassword = "SECRET#1"; }, kClasses},
        {[](OlderSignUpForm& f) { f.password = f.confirmPassword = "Secret11"; }, kClasses},
        {[](OlderSignUpForm& f) { f.password = f.confirmPassword = "Secret+1"; }, kClasses},
        {[](OlderSignUpForm& f) {
             // A hyphen counts as a special character, while the plus sign in the case above does
             // not.
             f.password = f.confirmPassword = "Secret-1";
             f.city.clear();
         },
         "City Can't be Blank"},
        {[](OlderSignUpForm& f) { f.city.clear(); }, "City Can't be Blank"},
        {[](OlderSignUpForm& f) { f.mobileNumber.clear(); }, "Mobile Number Can't be Blank"},
        {[](OlderSignUpForm& f) { f.refferalCode.clear(); }, "Refferal code Can't be Blank"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one case's fault cannot carry over into the next.
        auto fields = formFor("9876543210", "ria@mail.test");
        c.spoil(fields);
        form->OnRegisterBtnClick(fields);
        // Checked right after the click, without running the device, so a request that had been
        // started would still be seen.
        EXPECT_FALSE(form->requestInFlight()) << c.message;
        EXPECT_EQ(label->text, c.message);
    }
    EXPECT_EQ(server.balance("9876543210"), "<no such player>");
}

TEST_F(SignupScriptTest, TheServerRefusesFormsTheOlderScreenWouldNotSend) {
    // Posts the fields directly, without the form's own checks, so that the server's checks are
    // what answers.
    auto post = [&](const std::string& mobile, const std::string& email, const std::string& confirm) {
        const auto request = fetch(platform::WebRequest::post(server.baseUrl() + "/quillfen/api/register_user.php",
                                                              platform::WebForm()
                                                                  .add("fullname", "Ria Full")
                                                                  .add("email", email)
                                                                  .add("mobile", mobile)
                                                                  .add("password", "Secret#1")
                                                                  .add("cpassword", confirm)
                                                                  .add("pincode", "411001")
                                                                  .add("ref", "FRIEND1")));
        return request->body();
    };
    EXPECT_NE(post("9876543210", "ria@mail.test", "Secret#2").find("Password and Confirm Password Must be same"),
              std::string::npos);
    EXPECT_NE(post("98765,status:True", "ria@mail.test", "Secret#1").find("6 to 15 digits"), std::string::npos);
    // Five digits, one fewer than the server accepts.
    EXPECT_NE(post("12345", "ria@mail.test", "Secret#1").find("6 to 15 digits"), std::string::npos);
    EXPECT_NE(post("9876543210", "no-at-sign", "Secret#1").find("Invalid Email id"), std::string::npos);
    EXPECT_EQ(server.balance("9876543210"), "<no such player>");
    // The same mobile number and address now succeed, so the refusals above reserved nothing, and
    // the fixed fields were acceptable all along.
    EXPECT_NE(post("9876543210", "ria@mail.test", "Secret#1").find("User Register Successfully"), std::string::npos);
}

}  // namespace

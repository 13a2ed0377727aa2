// The start scene: the login panel appears after the splash, a guest goes on to the menu, a
// saved login fetches the player record instead, and the panels sign up and log in against
// the real backend.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "LivePhone.hpp"
#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendCoinLedger.hpp"
#include "backend/LiveBackend.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "platform/Application.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"
#include "platform/TextInput.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace {

using backend::APIManager;
using scenes::LoginSplashBuilder;

using live_test::DataDir;
using live_test::Phone;

// The data folder holds no saved login, so the start scene has nothing to look up. The two runs
// bracket the moment the panel turns on: still off after 3.0 seconds of the phone's time, on by
// 3.2. The other tests here run 3.2 seconds for that reason before they tap.
TEST(LoginSplashTest, StartSceneShowsTheLoginPanelAfterTheSplashAndAsksNothing) {
    DataDir dir;
    Phone phone(dir.path);
    phone.start();
    ASSERT_EQ(phone.device.activeScene(), LoginSplashBuilder::kName);
    // The pointer form of dynamic_cast gives null for another kind of ledger, so a wrong service
    // fails the check instead of throwing.
    EXPECT_NE(dynamic_cast<backend::BackendCoinLedger*>(&phone.device.service<match::CoinLedger>()), nullptr)
        << "the match's fees and winnings go to the backend";

    auto& login = phone.at("LoginPanel");
    phone.device.runFor(3.0);
    EXPECT_FALSE(login.activeSelf());
    phone.device.runFor(0.2);
    EXPECT_TRUE(login.activeSelf());
    EXPECT_FALSE(phone.at("ChoosePanel").activeSelf());
    EXPECT_FALSE(phone.at("SignUpPanel").activeSelf());
    // The count alone would also be zero for a request that had already ended; the empty url below
    // rules that out.
    EXPECT_EQ(phone.api()->requestsInFlight(), 0) << "nothing is asked of the backend without a saved login";
    EXPECT_TRUE(phone.api()->url.empty());
}

// The guest path needs no backend, so no server is made and the test never waits for an answer. It
// follows one APIManager through two scene loads, from login to menu and back.
TEST(LoginSplashTest, GuestGoesOnToTheMenuKeepingTheBackendRoot) {
    DataDir dir;
    Phone phone(dir.path);
    phone.start();
    phone.device.runFor(3.2);
    ASSERT_TRUE(phone.tap("LoginPanel/Guest"));
    phone.device.step();
    EXPECT_EQ(phone.device.activeScene(), APIManager::kMenuScene);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "Guest12" gives 0, while "MyGuest" gives npos.
    EXPECT_EQ(phone.game().userID.rfind("Guest", 0), 0u) << phone.game().userID;
    // The tap's scene load took up the frame before; this one lets the new menu run before its
    // text is read.
    phone.device.step();
    const auto* player = phone.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/TopBar/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->get<platform::Text>()->text, phone.game().userID);
    EXPECT_EQ(phone.device.findPath(LoginSplashBuilder::kCanvasRoot), nullptr)
        << "the login screen ends with its scene";
    ASSERT_NE(phone.api(), nullptr) << "the APIManager lives across scene loads";

    // Back at the login screen (a logout) the same APIManager is found again, not a second one.
    auto* api = phone.api();
    // The pointer is taken before the load because a count of one would also hold if a new manager
    // had replaced the old one. Count and pointer together show that the first one stayed.
    phone.device.loadScene(LoginSplashBuilder::kName);
    phone.device.step();
    EXPECT_EQ(phone.device.findComponents<APIManager>(true).size(), 1u);
    EXPECT_EQ(phone.api(), api);
}

// Two presses cover two states. With the sign-up panel open, back returns to the login panel; with
// the login panel already showing, it must change nothing and ask for no quit.
TEST(LoginSplashTest, BackGoesBackToTheLoginPanelAndNeverQuits) {
    DataDir dir;
    Phone phone(dir.path);
    phone.start();
    phone.device.runFor(3.2);
    ASSERT_TRUE(phone.tap("LoginPanel/SignUp"));
    // A key press takes effect in a frame, so each press is followed by one step before anything
    // is checked.
    auto press = [&] {
        phone.device.service<platform::Keyboard>().press("back");
        phone.device.step();
    };
    press();
    EXPECT_TRUE(phone.at("LoginPanel").activeSelf());
    EXPECT_FALSE(phone.at("SignUpPanel").activeSelf());
    press();
    EXPECT_TRUE(phone.at("LoginPanel").activeSelf());
    EXPECT_FALSE(phone.device.service<platform::Application>().quitRequested());
}

// The password panels' messages stay after their panel gives way, so they sit apart from
// both panels, from each other and from the logo (they were written over the game's name).
TEST(LoginSplashTest, ThePasswordMessagesOverlapNeitherTheLogoNorThePasswordPanels) {
    DataDir dir;
    Phone phone(dir.path);
    phone.start();
    using platform::ScreenGeometry;
    // The comparisons are strict, so rectangles that only touch do not overlap: with a from 0 to
    // 10 and b starting at 10, b.x < a.x + a.w is 10 < 10, which is false.
    const auto overlap = [](const platform::ScreenRect& a, const platform::ScreenRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const auto rect = [&](const char* name) { return ScreenGeometry::rectOf(phone.at(name)); };
    // Two notices against three others make six pairs; the check after the loop adds the notices
    // against each other.
    for (const char* notice : {"PasswordNotice", "NewPasswordNotice"}) {
        for (const char* other : {"Logo", "ForgotPasswordPanel", "ChangePasswordPanel"})
            EXPECT_FALSE(overlap(rect(notice), rect(other))) << notice << " over " << other;
    }
    EXPECT_FALSE(overlap(rect("PasswordNotice"), rect("NewPasswordNotice")));
}

TEST(LoginSplashTest, ASavedLoginWithNoServerSaysSoAndOffersRetryBesideTheLoginPanel) {
    DataDir dir("http://127.0.0.1:1");  // nothing listens there
    Phone phone(dir.path);
    // The login has to be in the preferences before start(), since the start scene decides from it
    // whether to fetch a record or just show the panel.
    phone.device.preferences().setString(APIManager::kLoginKey, "ABC123");
    phone.start();
    phone.device.runFor(3.2);
    EXPECT_EQ(phone.game().userID, "ABC123");
    ASSERT_TRUE(phone.settle());
    auto& dialog = *phone.at("Dialog").get<platform::Dialog>();
    EXPECT_TRUE(dialog.shown());
    EXPECT_EQ(dialog.text(), APIManager::kUnreachable);
    EXPECT_EQ(dialog.message->colour, platform::Dialog::kErrorInk) << "a failure is not told as news";
    EXPECT_TRUE(phone.at("LoginPanel").activeSelf());
    EXPECT_FALSE(phone.at("LoadingPage").activeSelf());
    // Compare the next test: only a server that answers and does not know the login costs the
    // player the saved keys. A failed connection proves nothing about the account.
    EXPECT_TRUE(phone.device.preferences().hasKey(APIManager::kLoginKey)) << "the saved login is kept for a retry";

    // The request begins inside the tap itself, so it is counted before any further frame runs. It
    // fails like the first one, and the same dialog must be up again with the scene unchanged.
    ASSERT_TRUE(phone.tap("Dialog/Box/Action"));
    EXPECT_EQ(phone.api()->requestsInFlight(), 1) << "Retry asks for the record again";
    ASSERT_TRUE(phone.settle());
    EXPECT_TRUE(dialog.shown());
    EXPECT_EQ(phone.device.activeScene(), LoginSplashBuilder::kName);
}

// The server is new and nobody has signed up, so it knows neither the login nor the session. Both
// keys must go together, leaving the next start with no half of a login to try.
TEST(LoginSplashTest, ASavedLoginTheServerNoLongerKnowsLeadsBackToTheLoginPanel) {
    backend::testing::LiveBackend server;
    DataDir dir(server.baseUrl());
    Phone phone(dir.path);
    phone.device.preferences().setString(APIManager::kLoginKey, "ABC123");
    phone.device.preferences().setString(APIManager::kSessionKey, "ended-session");
    phone.start();
    phone.device.runFor(3.2);
    ASSERT_TRUE(phone.settle());
    EXPECT_TRUE(phone.at("LoginPanel").activeSelf());
    EXPECT_FALSE(phone.device.preferences().hasKey(APIManager::kLoginKey));
    EXPECT_FALSE(phone.device.preferences().hasKey(APIManager::kSessionKey));
    EXPECT_EQ(phone.device.activeScene(), LoginSplashBuilder::kName);
}

// Each case gets its own server, data folder and phone, so no setting or preference carries over.
// The third case shows that a "difficulty" of "Hard" does not set the lean; only
// "computer_dice_lean" does.
TEST(LoginSplashTest, TheMenuTakesTheComputersDiceLeanFromTheServer) {
    struct Case {
        const char* key;  // the operator's setting; nothing for the server's default
        const char* value;
        bool hard;
    };
    for (const Case c :
         {Case{nullptr, nullptr, false}, Case{"computer_dice_lean", "On", true}, Case{"difficulty", "Hard", false}}) {
        // The default case has a null key, which cannot serve as the trace text, so it is given a
        // name.
        SCOPED_TRACE(c.key ? c.key : "default");
        backend::testing::LiveBackend server;
        if (c.key) server.setSetting(c.key, c.value);
        DataDir dir(server.baseUrl());
        Phone phone(dir.path);
        // The flag starts as the opposite of what is expected, so the check passes only if the
        // menu really wrote it. The default case starts at true and must end at false.
        phone.game().isHard = !c.hard;
        phone.start();
        phone.device.runFor(3.2);
        ASSERT_TRUE(phone.tap("LoginPanel/Guest"));
        phone.device.step();
        ASSERT_EQ(phone.device.activeScene(), APIManager::kMenuScene);
        ASSERT_TRUE(phone.settle());
        EXPECT_EQ(phone.game().isHard, c.hard);
    }
}

// One account is followed through sign-up, login and a restart. The two phones share only the
// server and the data folder, so whatever the second one knows has come through those.
TEST(LoginSplashTest, PanelsSignUpAndLogInAgainstTheBackend) {
    backend::testing::LiveBackend server;
    DataDir dir(server.baseUrl());
    {
        // The inner block ends the first phone before the second opens the same folder, as closing
        // the app would.
        Phone phone(dir.path);
        phone.start();
        phone.device.runFor(3.2);
        ASSERT_TRUE(phone.tap("LoginPanel/SignUp"));
        EXPECT_FALSE(phone.at("LoginPanel").activeSelf());
        const std::pair<const char*, const char*> form[] = {
            {"Username", "ann"}, {"Password", "secretann"}, {"Fullname", "Ann Lee"}, {"Day", "1"},
            {"Month", "2"},      {"Year", "1990"},          {"Mobile", "555"},       {"Email", "ann@mail.test"}};
        for (const auto& [name, value] : form) phone.type(std::string("SignUpPanel/") + name, value);
        ASSERT_TRUE(phone.tap("SignUpPanel/Register"));
        ASSERT_TRUE(phone.settle());
        EXPECT_EQ(phone.device.activeScene(), LoginSplashBuilder::kName) << "a sign-up does not log in";
        EXPECT_EQ(phone.at("SignUpPanel/Error").get<platform::Text>()->text, "Signed up.");
        EXPECT_FALSE(phone.at("SignUpPanel").activeSelf());
        EXPECT_TRUE(phone.at("SuccessPanel").activeSelf());
        EXPECT_EQ(phone.at("SignUpPanel/Username").get<platform::InputField>()->text(), "") << "the form is emptied";
        // The success panel stays for exactly this long, and then the login panel takes its place.
        phone.device.runFor(APIManager::kRegisterDoneSeconds);
        EXPECT_FALSE(phone.at("SuccessPanel").activeSelf());
        EXPECT_TRUE(phone.at("LoginPanel").activeSelf()) << "back to the login panel, not logged in";
        EXPECT_EQ(phone.at("LoginPanel/Username").get<platform::InputField>()->text(), "ann")
            << "the user name just chosen is typed in";

        // Only the password is typed, because the sign-up has already filled in the user name.
        phone.type("LoginPanel/Password", "secretann");
        ASSERT_TRUE(phone.tap("LoginPanel/Login"));
        ASSERT_TRUE(phone.settle());
        EXPECT_EQ(phone.device.activeScene(), APIManager::kMenuScene);
        // The game keeps the user name "ann", while the menu's dashboard below shows the full name
        // "Ann Lee".
        EXPECT_EQ(phone.game().nameMy, "ann");
        const auto shown = [&](const char* path) {
            return phone.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/Dashboard/" + path)
                ->get<platform::Text>()
                ->text;
        };
        EXPECT_EQ(shown("Name"), "Ann Lee") << "the menu shows the record read at login";
        EXPECT_EQ(shown("Email"), "ann@mail.test");
        EXPECT_EQ(shown("Balance"), "0");
        const auto& fields = phone.device.service<backend::AccountFields>();
        EXPECT_FALSE(fields.Uid.empty());
        EXPECT_FALSE(fields.friendrefferalCode.empty());
        // The second phone depends on this saved value: it is the user ID, not the name typed at
        // login.
        EXPECT_EQ(phone.device.preferences().getString(APIManager::kLoginKey), phone.game().userID);
    }

    // The next start finds the saved login: no login panel, the record is fetched and the menu follows.
    Phone again(dir.path);
    again.start();
    bool loginShown = false;
    // This is called at every check of the two waits below, and the flag stays set once the panel
    // has been seen, so even a brief showing is caught. The null test matters because the login
    // canvas is gone once the menu loads.
    const auto watchLoginPanel = [&] {
        const auto* panel = again.device.findPath(std::string(LoginSplashBuilder::kCanvasRoot) + "/LoginPanel");
        loginShown = loginShown || (panel && panel->activeSelf());
    };
    // The wait stops at the first sign of a request, a url that is no longer empty, so the user ID
    // is checked before the menu is reached.
    ASSERT_TRUE(again.device.runUntil(
        [&] {
            watchLoginPanel();
            return !again.api()->url.empty();
        },
        4.0));
    EXPECT_EQ(again.game().userID, again.device.preferences().getString(APIManager::kLoginKey))
        << "the saved login names the player before the record is asked for";
    ASSERT_TRUE(again.device.runUntil(
        [&] {
            watchLoginPanel();
            return again.device.activeScene() == APIManager::kMenuScene;
        },
        60.0));
    EXPECT_FALSE(loginShown);
    EXPECT_FALSE(again.api()->onlineSplashCanvas->activeSelf()) << "the menu takes the splash down";
    EXPECT_EQ(again.game().nameMy, "ann");
}

}  // namespace

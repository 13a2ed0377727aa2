// The online screens in the menu: the matchmaking screen open exactly while a search runs,
// its cancel, and the connection-lost window after a failed game-backend login.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/GameBackend.hpp"
#include "online/ConnectionWindows.hpp"
#include "online/Matchmaker.hpp"
#include "online/MatchmakingScreen.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "shell/TableSelectionScreen.hpp"
#include "tests/scenes/MenuFixture.hpp"

namespace {

using menu_test::Menu;

// A game-backend service that refuses every login.
struct RefusingBackend : match::GameBackend {
    // Counts the attempts, so a test can tell a real second login from a window that merely stayed
    // open.
    int logins = 0;
    // The refusal is given inside the call itself, before it returns, so a test needs no waiting
    // for an answer. The message is the text later looked for in the window.
    void loginWithCustomId(const std::string&, const std::string&, bool, const LoginDone& done) override {
        ++logins;
        done(false, "no answer from the game service", {});
    }
};

// A game-backend service whose first login gets no answer.
struct FlakyBackend : match::GameBackend {
    bool refused = false;
    void loginWithCustomId(const std::string& title, const std::string& id, bool create,
                           const LoginDone& done) override {
        if (refused) return GameBackend::loginWithCustomId(title, id, create, done);
        refused = true;
        done(false, "no answer from the game service", {});
    }
};

// A missing object counts as not shown, just like one that is inactive or has an inactive parent.
// A false answer does not tell these cases apart.
bool shown(Menu& menu, const std::string& path) {
    auto* o = menu.at(path);
    return o && o->activeInHierarchy();
}

// A room service on loopback that lets every player in.
struct LoopbackRooms {
    server::EnetRoomServer server{server::EnetRoomServer::Options{},
                                  [](const std::string&, const std::string&) { return true; }};
};

// A game-backend service whose realtime token names the room service once it is up: until
// then the phone's connection is held back.
struct HeldBackBackend : match::GameBackend {
    std::uint16_t roomsPort = 0;
    HeldBackBackend() { recordedPlayerId = "asha-player"; }
    void getRealtimeToken(const std::string&, const TokenDone& done) override {
        if (roomsPort == 0) return done(false, "the game service did not answer", {});
        done(true, {}, RealtimeToken{"token", "127.0.0.1", roomsPort});
    }
};

// The room client the phone's matchmaker listens to, installed before the menu is made.
void installRooms(platform::Device& device) {
    auto client = std::make_unique<platform::EnetRealtimeClient>(device);
    client->setFrameWait(std::chrono::milliseconds(1));
    device.installService<platform::RealtimeClient>(std::move(client));
}

platform::EnetRealtimeClient& roomsOf(Menu& menu) {
    return static_cast<platform::EnetRealtimeClient&>(menu.device.service<platform::RealtimeClient>());
}

// Signed in and in the lobby of `rooms`, as the start-up leaves a phone: a table's play button
// searches for people.
void connected(Menu& menu, LoopbackRooms& rooms) {
    auto& client = roomsOf(menu);
    {
        platform::Device::Scope scope(menu.device);
        online::OnlineManager::instance().Login(match::DeploymentSettings{});
        ASSERT_TRUE(client.connect("127.0.0.1", rooms.server.port(), "me", "token"));
    }
    ASSERT_TRUE(menu.device.runUntil([&] { return client.isInMaster(); }, 30.0));
    client.joinLobby();
    ASSERT_TRUE(menu.device.runUntil([&] { return client.isInLobby(); }, 30.0));
}

TEST(OnlineScreensTest, ARowsPlayStartsTheSearchWhichTellsItsWaitAndWhatComesNext) {
    Menu menu("ABC123", menu_test::coins(100), installRooms);
    LoopbackRooms rooms;
    ASSERT_NO_FATAL_FAILURE(connected(menu, rooms));
    auto& matchmaker = online::Matchmaker::of(menu.device);
    matchmaker.playerWaitSeconds = 60;
    menu.game().isMultiplayerBot = true;
    menu.openTables();
    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table1/Play"));
    EXPECT_EQ(menu.dialog().text(), "Not enough coins. This table's entry fee is 250; you have 100.");
    menu.key("back");
    EXPECT_FALSE(matchmaker.searching());
    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table0/Play"));
    EXPECT_TRUE(matchmaker.searching()) << "one tap on the row's button";
    EXPECT_EQ(menu.game().currentBetAmount.text(), "10");
    menu.device.step();
    EXPECT_TRUE(shown(menu, "MatchmakingScreen/Canvas")) << "the search is on the screen, not the menu";
    EXPECT_EQ(menu.text("MatchmakingScreen/Canvas/MyName"), "Asha");
    EXPECT_EQ(menu.text("MatchmakingScreen/Canvas/Seat0/Searching"), "Searching...");
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/Seat1")) << "two players: one opponent's seat";
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/Start"));

    const auto status = [&] { return menu.text("MatchmakingScreen/Canvas/Status"); };
    menu.device.runFor(42);
    EXPECT_EQ(status(), "Looking for players: 0:42\nIf nobody comes, computer players join in 0:18.");
    menu.game().isMultiplayerBot = false;
    menu.device.step();
    EXPECT_EQ(status(),
              "Looking for players: 0:42\nThis table has no computer players: if nobody comes, try another table.");
    menu.device.runFor(20);
    EXPECT_EQ(status(), "No players yet after 1:02. Try another table, or keep waiting.");

    ASSERT_TRUE(menu.tap("MatchmakingScreen/Canvas/Cancel"));
    menu.device.step();
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/Cancel")) << "pressed once";
    EXPECT_EQ(status(), "Ending the search...");
    EXPECT_TRUE(matchmaker.searching()) << "the cancel waits 3 s";
    menu.device.runFor(3.2);
    EXPECT_FALSE(matchmaker.searching());
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas"));
    EXPECT_TRUE(shown(menu, "Tables")) << "back at the table selection";

    // The table stays chosen, and Play plays it again.
    EXPECT_EQ(menu.at("Tables/TableList/List/Table0")->get<platform::Image>()->colour,
              shell::TableSelectionScreen::kSelectedInk);
    ASSERT_TRUE(menu.tap("Tables/Play"));
    EXPECT_FALSE(menu.dialog().shown());
    EXPECT_TRUE(matchmaker.searching());
}

// A private room holds the seats of the table it is made from, and waits for the people asked.
TEST(OnlineScreensTest, APrivateRoomShowsTheSeatsOfItsTable) {
    for (const bool four : {false, true}) {
        SCOPED_TRACE(four ? "four players" : "two players");
        Menu menu("ABC123", menu_test::coins(100), installRooms);
        LoopbackRooms rooms;
        ASSERT_NO_FATAL_FAILURE(connected(menu, rooms));
        ASSERT_TRUE(menu.tap(four ? "Menu/FourPlayers" : "Menu/TwoPlayers"));
        menu.openTables();
        ASSERT_TRUE(menu.tap("Tables/TableList/List/Table0"));
        ASSERT_TRUE(menu.tap("Tables/Private"));
        ASSERT_TRUE(menu.tap("PrivateRoom/Create"));
        menu.device.step();
        ASSERT_TRUE(shown(menu, "MatchmakingScreen/Canvas"));
        EXPECT_TRUE(shown(menu, "MatchmakingScreen/Canvas/Seat0/Invite"));
        EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/Seat0/Searching")) << "nobody is searched for";
        EXPECT_EQ(shown(menu, "MatchmakingScreen/Canvas/Seat1"), four);
        EXPECT_EQ(shown(menu, "MatchmakingScreen/Canvas/Seat2"), four);
    }
}

// Play at a table before the room service is reached: the search says it is connecting and
// waits, a service still out of reach is told with a way to try again, and once the service
// answers the same search goes on to a room. No match against the computer starts meanwhile.
TEST(OnlineScreensTest, ATablePlayedBeforeTheRoomServiceIsReachedWaitsForIt) {
    HeldBackBackend* held = nullptr;
    Menu menu("ABC123", menu_test::coins(100), [&held](platform::Device& device) {
        held = &static_cast<HeldBackBackend&>(
            device.installService<match::GameBackend>(std::make_unique<HeldBackBackend>()));
        installRooms(device);
    });
    auto& backend = *held;
    auto& client = roomsOf(menu);
    {
        platform::Device::Scope scope(menu.device);
        online::OnlineManager::instance().Login(match::DeploymentSettings{});
    }
    auto& matchmaker = online::Matchmaker::of(menu.device);
    const auto status = [&] { return menu.text("MatchmakingScreen/Canvas/Status"); };
    const auto noComputerMatch = [&] {
        EXPECT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName);
        EXPECT_FALSE(menu.game().offlineMode);
    };
    menu.openTables();
    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table0/Play"));
    menu.device.runFor(online::Matchmaker::kReachWaitSeconds - 1);
    ASSERT_TRUE(shown(menu, "MatchmakingScreen/Canvas"));
    EXPECT_EQ(status(), online::MatchmakingScreen::kConnecting);
    EXPECT_TRUE(shown(menu, "MatchmakingScreen/Canvas/Cancel")) << "the player may stop waiting";
    noComputerMatch();

    menu.device.runFor(2);
    const auto toldUnreachable = [&] {
        ASSERT_TRUE(shown(menu, "MatchmakingScreen/Canvas/JoinFailed"));
        EXPECT_EQ(menu.text("MatchmakingScreen/Canvas/JoinFailed/Message"),
                  "Cannot reach the game server. Check your connection and try again.");
        EXPECT_TRUE(shown(menu, "MatchmakingScreen/Canvas/JoinFailed/Retry/TryAgain"));
        EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/JoinFailed/Close")) << "Try again or Cancel";
        EXPECT_FALSE(matchmaker.searching());
        noComputerMatch();
    };
    ASSERT_NO_FATAL_FAILURE(toldUnreachable());
    ASSERT_TRUE(menu.tap("MatchmakingScreen/Canvas/JoinFailed/Retry/Cancel"));
    menu.device.step();
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas"));
    EXPECT_TRUE(shown(menu, "Tables")) << "back at the tables";

    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table0/Play"));
    menu.device.runFor(online::Matchmaker::kReachWaitSeconds + 1);
    ASSERT_NO_FATAL_FAILURE(toldUnreachable());
    // The service is up now: trying again asks for the connection anew and the search goes on.
    LoopbackRooms rooms;
    backend.roomsPort = rooms.server.port();
    ASSERT_TRUE(menu.tap("MatchmakingScreen/Canvas/JoinFailed/Retry/TryAgain"));
    menu.device.step();
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas/JoinFailed"));
    EXPECT_TRUE(matchmaker.searching());
    ASSERT_TRUE(menu.device.runUntil([&] { return client.inRoom(); }, 30.0)) << "joined once connected";
    menu.device.step();
    EXPECT_TRUE(status().starts_with("Looking for players: ")) << status();
    EXPECT_EQ(menu.game().currentBetAmount.text(), "10") << "at the table played";
    noComputerMatch();
}

// With no room service the code cannot be looked up: the search fails and says the server is out of reach.
TEST(OnlineScreensTest, TheBackKeyDismissesTheJoinFailedWindowAsItsOkDoes) {
    Menu menu;
    menu.device.installService<platform::RealtimeClient>(std::make_unique<platform::EnetRealtimeClient>(menu.device));
    menu.openTables();
    auto& matchmaker = online::Matchmaker::of(menu.device);
    {
        platform::Device::Scope scope(menu.device);
        ASSERT_TRUE(matchmaker.JoinPrivateByCode("1234"));
    }
    menu.device.runFor(online::Matchmaker::kRoomListSeconds + 1);
    ASSERT_TRUE(shown(menu, "MatchmakingScreen/Canvas/JoinFailed"));
    EXPECT_EQ(matchmaker.failure(), online::Matchmaker::Failure::Unreachable) << "never reached, not lost";
    EXPECT_EQ(menu.at("MatchmakingScreen/Canvas/JoinFailed/Message")->get<platform::Text>()->colour,
              platform::Dialog::kErrorInk)
        << "a failure reads as one";
    menu.key("back");
    menu.device.step();
    EXPECT_EQ(matchmaker.failure(), online::Matchmaker::Failure::None);
    EXPECT_FALSE(shown(menu, "MatchmakingScreen/Canvas"));
    EXPECT_TRUE(shown(menu, "Tables")) << "one press closes one window";
}

// Each kind of search out of reach is tried again as it was: the same room, the same code.
TEST(OnlineScreensTest, TryAgainStartsTheSameSearchOverForEveryKind) {
    struct Case {
        const char* name;
        std::function<bool(online::Matchmaker&)> start;
        std::string joining;  // the room or code asked for
    };
    const std::vector<Case> cases = {
        {"table", [](online::Matchmaker& m) { return m.JoinRoomAndStartGame(); }, ""},
        {"invitation", [](online::Matchmaker& m) { return m.join("#room-7"); }, "#room-7"},
        {"code", [](online::Matchmaker& m) { return m.JoinPrivateByCode("4821"); }, "4821"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu("ABC123", menu_test::coins(100), installRooms);
        auto& matchmaker = online::Matchmaker::of(menu.device);
        {
            platform::Device::Scope scope(menu.device);
            ASSERT_TRUE(c.start(matchmaker));
        }
        menu.device.runFor(online::Matchmaker::kReachWaitSeconds + 1);
        ASSERT_EQ(matchmaker.failure(), online::Matchmaker::Failure::Unreachable);
        ASSERT_TRUE(matchmaker.retry());
        EXPECT_TRUE(matchmaker.searching());
        EXPECT_TRUE(matchmaker.connecting());
        EXPECT_EQ(menu.game().privateRoomjoiningId, c.joining);
        EXPECT_FALSE(matchmaker.retry()) << "nothing failed to try again";
    }
}

TEST(OnlineScreensTest, AFailedGameBackendLoginShowsTheConnectionLostWindowWithRetry) {
    Menu menu;
    auto backend = std::make_unique<RefusingBackend>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The device owns
    // the backend from then on, and the pointer is used only to read the count.
    auto* refusing = backend.get();
    menu.device.installService<match::GameBackend>(std::move(backend));
    // The windows are fetched before the login, so they are in place when the refusal arrives.
    auto& windows = scenes::OnlineScreensBuilder::connectionWindows(menu.device);
    {
        // instance() is given no device, so the call is made inside a scope of this one.
        platform::Device::Scope scope(menu.device);
        online::OnlineManager::instance().Login(match::DeploymentSettings{});
    }
    menu.device.step();
    EXPECT_EQ(windows.shown(), online::ConnectionWindows::Reason::LoginFailed);
    EXPECT_TRUE(windows.lostWindow->activeInHierarchy());
    // Only the backend's own message is looked for, so the window may word the rest of its text
    // freely.
    EXPECT_NE(windows.lostText->text.find("no answer from the game service"), std::string::npos)
        << windows.lostText->text;
    EXPECT_TRUE(windows.retryButton->activeInHierarchy());
    EXPECT_FALSE(windows.menuButton->activeInHierarchy()) << "no match to leave";
    menu.key("back");
    EXPECT_TRUE(windows.lostWindow->activeInHierarchy()) << "the back key waits for the player's choice";
    EXPECT_FALSE(menu.dialog().shown()) << "nothing beneath it answers the key";

    // Retry runs the login again; it fails again and says so again.
    windows.retry();
    menu.device.step();
    // One login from the first call and one from the retry make 2; the window alone could not show
    // that the retry reached the backend.
    EXPECT_EQ(refusing->logins, 2);
    EXPECT_TRUE(windows.lostWindow->activeInHierarchy());
}

// The retry carries the account's session as the first try did: without it the player would
// play linked to no account, and his fees would name no match.
TEST(OnlineScreensTest, ALoginRetriedFromTheConnectionWindowLinksTheAccountStill) {
    Menu menu;
    auto& backend =
        static_cast<FlakyBackend&>(menu.device.installService<match::GameBackend>(std::make_unique<FlakyBackend>()));
    auto& windows = scenes::OnlineScreensBuilder::connectionWindows(menu.device);
    {
        platform::Device::Scope scope(menu.device);
        online::OnlineManager::instance().Login(match::DeploymentSettings{}, "account-session");
    }
    menu.device.step();
    ASSERT_EQ(windows.shown(), online::ConnectionWindows::Reason::LoginFailed);
    windows.retry();
    menu.device.step();
    EXPECT_EQ(std::count(backend.calls.begin(), backend.calls.end(), "link account"), 1);
}

}  // namespace

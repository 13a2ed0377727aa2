// What the menu shows is the server's figure: each screen that shows the balance reads it
// again as it opens, so coins an operator credited meanwhile are in sight at once, and what was
// read while the server was away is read again once the phone is back; against the real
// backend on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LoggedInPhone.hpp"
#include "backend/LiveBackend.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/OnlineManager.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace {

using live_test::LoggedInPhone;

// The room service answers over the network in real time: each frame of 0.1 s waits a little.
bool stepUntil(platform::Device& device, const std::function<bool()>& done, int frames = 3000) {
    // The condition is tested before each step and once more after the loop, so one that comes
    // true in the last frame still counts. With 3000 frames the wait covers 300 seconds of the
    // device's time but can take as little as 3 real ones.
    for (int i = 0; i < frames && !done(); ++i) {
        device.step(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(MenuServerReadsTest, EachScreenThatShowsTheBalanceReadsTheServersAsItOpens) {
    backend::testing::LiveBackend server;
    server.signUp("coinann");
    LoggedInPhone player(server, "coinann");
    auto& device = player.phone.device;
    const auto balance = [&] { return player.text("TopBar/Coins/Amount"); };
    EXPECT_EQ(balance(), "0");
    // The match is left as soon as its controller exists, since the test needs the return to the
    // menu and not a result.
    const auto leaveTheMatch = [&] {
        ASSERT_TRUE(
            device.runUntil([&] { return device.findComponent<matchflow::GameGUIController>() != nullptr; }, 5));
        platform::Device::Scope scope(device);
        device.findComponent<matchflow::GameGUIController>()->LeaveGame(true);
    };
    struct Opening {
        const char* screen;
        std::function<void()> open;
    };
    // The order matters: the openings run one after another on the same phone, and the later ones
    // begin with back to close the panel the one before them left open.
    const Opening openings[] = {
        {"the table selection", [&] { ASSERT_TRUE(player.tap("Menu/PlayOnline")); }},
        {"the menu, back from the tables", [&] { ASSERT_TRUE(player.tap("Tables/Back")); }},
        {"the wallet", [&] { ASSERT_TRUE(player.tap("Menu/Wallet")); }},
        {"the statistics",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("Menu/Statistics"));
         }},
        {"the store",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("Menu/Store"));
         }},
        {"the profile",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("TopBar/Profile"));
         }},
        {"the menu after a match",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("Menu/PlayComputer"));
             leaveTheMatch();
         }},
    };
    // Each round credits 25 before it opens a screen, so the sum goes 25, 50 and on to 175 after
    // the seventh. A screen that did not read the balance again would be 25 short.
    int credited = 0;
    for (const auto& opening : openings) {
        server.credit("coinann", "25");
        credited += 25;
        opening.open();
        ASSERT_TRUE(player.phone.settle()) << opening.screen;
        // Once the requests are answered, one more frame lets the texts take up the new figure.
        device.step();
        EXPECT_EQ(balance(), std::to_string(credited)) << opening.screen;
        if (player.at("Dashboard")->activeSelf()) {
            EXPECT_EQ(player.text("Dashboard/Balance"), std::to_string(credited)) << "the profile's own figure";
        }
        if (player.at("Store")->activeSelf()) {
            EXPECT_EQ(player.text("Store/CoinsPage/Balance"), std::to_string(credited)) << "the store's own figure";
        }
    }
    EXPECT_EQ(device.activeScene(), scenes::MenuSceneBuilder::kName);
}

TEST(MenuServerReadsTest, ATableListReadWhileTheServerWasAwayIsReadAgainOnceThePhoneIsBack) {
    backend::testing::LiveBackend server(true);
    server.signUp("backann");
    LoggedInPhone player(server, "backann");
    auto& device = player.phone.device;
    const auto inLobby = [&] {
        platform::Device::Scope scope(device);
        return online::OnlineManager::instance().isInLobby();
    };
    const auto lost = [&] {
        platform::Device::Scope scope(device);
        return online::OnlineManager::instance().realtimeLost();
    };
    // The phone has to be in the lobby first, or the loss and the return further down would not be
    // changes it could react to.
    ASSERT_TRUE(stepUntil(device, inLobby));
    ASSERT_TRUE(player.tap("Menu/PlayOnline"));
    device.runFor(0.6);
    ASSERT_NE(player.at("Tables/TableList/List/Table0"), nullptr);

    // The list is read while the server cannot be reached, and comes back empty.
    auto& api = *player.phone.api();
    const auto account = api.settings.baseUrl(backend::Server::Account);
    // The account address is set to a local port where no server is expected, so the read fails
    // while the rooms stay connected; the real address was kept above to be put back.
    api.settings.set("account_url", "http://127.0.0.1:1");
    api.Betting();
    ASSERT_TRUE(player.phone.settle());
    EXPECT_TRUE(player.at("Tables/EmptyNote")->activeSelf());
    // The address works again from here on, but nothing has asked for the tables yet, so the empty
    // note stays until the phone has lost the rooms and come back.
    api.settings.set("account_url", account);

    server.stopRooms();
    ASSERT_TRUE(stepUntil(device, lost));
    EXPECT_TRUE(player.at("Tables/EmptyNote")->activeSelf());
    ASSERT_TRUE(server.restartRooms());
    // Both conditions are awaited together, so the check does not run while the phone still counts
    // the connection as lost.
    ASSERT_TRUE(stepUntil(device, [&] { return inLobby() && !lost(); }));
    ASSERT_TRUE(player.phone.settle());
    EXPECT_FALSE(player.at("Tables/EmptyNote")->activeSelf()) << "read again once the phone is back";
    // The row is checked as well as the note, since a hidden note alone would not prove that the
    // tables arrived.
    ASSERT_NE(player.at("Tables/TableList/List/Table0"), nullptr);
}

}  // namespace

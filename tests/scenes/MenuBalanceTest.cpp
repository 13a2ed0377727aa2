// The balance the menu shows is the server's: each screen that shows it reads it again as it
// opens, so coins an operator credited meanwhile are in sight at once, against the real
// backend on loopback.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LoggedInPhone.hpp"
#include "backend/LiveBackend.hpp"
#include "matchflow/GameGUIController.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace {

using live_test::LoggedInPhone;

// Coins are credited before each opening, so a screen that kept its old figure would show 25 too
// few and fail.
TEST(MenuBalanceTest, EachScreenThatShowsTheBalanceReadsTheServersAsItOpens) {
    backend::testing::LiveBackend server;
    server.signUp("coinann");
    LoggedInPhone player(server, "coinann");
    auto& device = player.phone.device;
    const auto balance = [&] { return player.text("TopBar/Coins/Amount"); };
    EXPECT_EQ(balance(), "0");
    // The match takes some frames to load, so its controller is awaited for up to 5 seconds.
    // Leaving it needs the device's scope, because the call is made from outside the device's own
    // frames.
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
    // The order matters, since each opening starts from the screen the one before it left. The
    // back key therefore comes first where the wallet or the statistics are still open.
    const Opening openings[] = {
        {"the table selection", [&] { ASSERT_TRUE(player.tap("Menu/PlayOnline")); }},
        {"the menu, back from the tables", [&] { ASSERT_TRUE(player.tap("Tables/Back")); }},
        {"the wallet", [&] { ASSERT_TRUE(player.tap("Menu/Wallet")); }},
        {"the statistics",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("Menu/Statistics"));
         }},
        {"the menu after a match",
         [&] {
             player.key("back");
             ASSERT_TRUE(player.tap("Menu/PlayComputer"));
             leaveTheMatch();
         }},
    };
    // This running total is what the server should hold: 25, 50, 75, 100 and 125 over the five
    // openings.
    int credited = 0;
    for (const auto& opening : openings) {
        server.credit("coinann", "25");
        credited += 25;
        opening.open();
        ASSERT_TRUE(player.phone.settle()) << opening.screen;
        // One more frame lets the menu write the fetched balance into its text.
        device.step();
        EXPECT_EQ(balance(), std::to_string(credited)) << opening.screen;
    }
    EXPECT_EQ(device.activeScene(), scenes::MenuSceneBuilder::kName);
}

}  // namespace

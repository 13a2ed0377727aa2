// The main menu as a player meets it: the table selection and its guards, a table match that
// pays its fee and credits its winner while a free match pays nothing, the back key, the
// screens a guest is offered the login for, sound and the user switch.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "MenuFixture.hpp"
#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendPaths.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/Matchmaker.hpp"
#include "platform/Application.hpp"
#include "platform/AudioMixer.hpp"
#include "platform/Button.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "shell/AboutPage.hpp"
#include "shell/GameList.hpp"
#include "shell/HouseVideo.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/TableSelectionScreen.hpp"

namespace {

using match::Betting;
using match::BettingType;
using menu_test::coins;
using menu_test::Menu;

// The first two-player table costs 10 and pays 18, the second costs 250 and pays 450, and the
// third shows a window in 2001 and cannot be played. The test goes from opening the screen, over
// choosing a table, to coming back with another player count.
TEST(MenuSceneTest, TablesListTheBackendsTablesAndATapMakesOneTheStake) {
    Menu menu;
    menu.openTables();
    EXPECT_FALSE(menu.at("Menu")->activeSelf());
    EXPECT_EQ(menu.text("Tables/Title"), "Two Players");
    EXPECT_EQ(menu.text("Tables/TableList/List/Table0/Fee"), "Entry fee 10");
    EXPECT_EQ(menu.text("Tables/TableList/List/Table0/Winning"), "Winning 18");
    EXPECT_TRUE(menu.at("Tables/TableList/List/Table0/Play")->activeSelf());
    // Opening the screen already puts the first table's fee into the game's state although the
    // player has chosen nothing; the hidden Stake panel and the visible hint checked below keep
    // the two apart.
    EXPECT_EQ(menu.game().currentBetAmount.text(), "10") << "the player count chooses the list's first table";
    EXPECT_EQ(menu.text("Tables/TableList/List/Table2/Time"), "Opens 2001-01-01\n10:00 to 11:00");
    EXPECT_FALSE(menu.at("Tables/TableList/List/Table2/Play")->activeSelf());
    EXPECT_FALSE(menu.tap("Tables/TableList/List/Table2")) << "a table outside its window cannot be pressed";
    EXPECT_FALSE(menu.at("Tables/Stake")->activeSelf()) << "no fee and winning before a table is chosen";
    EXPECT_TRUE(menu.at("Tables/ChooseHint")->activeSelf());

    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table1"));
    auto& gm = menu.game();
    EXPECT_EQ(gm.currentBetAmount.text(), "250");
    EXPECT_EQ(gm.currentWinningAmount.text(), "450");
    // The payout has to move together with the winning shown, or a win at this table would pay
    // what was set for another one.
    EXPECT_EQ(gm.payoutCoins.text(), "450");
    // The index counts from zero, as the row names do, so 1 is the second table.
    EXPECT_EQ(gm.currentBettingIndex, 1);
    EXPECT_TRUE(menu.at("Tables/Stake")->activeSelf());
    EXPECT_FALSE(menu.at("Tables/ChooseHint")->activeSelf());
    EXPECT_EQ(menu.text("Tables/Stake/Fee"), "Entry fee 250");
    EXPECT_EQ(menu.text("Tables/Stake/Winning"), "450");

    // Master is chosen here to give the reopened screen something to reset; without this tap the
    // Classic check further down would pass even if the mode were kept.
    ASSERT_TRUE(menu.tap("Tables/Master"));
    EXPECT_EQ(gm.mode, match::MyGameMode::Master);
    ASSERT_TRUE(menu.tap("Tables/Back"));
    EXPECT_TRUE(menu.at("Menu")->activeSelf());
    ASSERT_TRUE(menu.tap("Menu/FourPlayers"));
    menu.openTables();
    EXPECT_EQ(menu.text("Tables/Title"), "Four Players");
    EXPECT_EQ(gm.mode, match::MyGameMode::Classic) << "the screen opens on the first mode";
    EXPECT_EQ(menu.text("Tables/TableList/List/Table0/Winning"), "Winning 36");
    // The four-player list holds a single table, so a second row here would be one left over from
    // the two-player list.
    EXPECT_EQ(menu.at("Tables/TableList/List/Table1"), nullptr);
}

TEST(MenuSceneTest, ALongTableListScrollsToItsLastTable) {
    Menu menu;
    menu.api().twoPlayerBetting.clear();
    // The fees run from 10 to 19, so the fee alone tells which row was pressed: row 9 costs 10 + 9
    // = 19.
    for (int i = 0; i < 10; ++i)
        menu.api().twoPlayerBetting.push_back(
            {std::to_string(i), Betting(BettingType::TwoPlayer, coins(10 + i), coins(18)), "", "", ""});
    menu.openTables();
    using platform::ScreenGeometry;
    // The rectangle is asked for again at every call, because the rows move as the list scrolls
    // and a position kept from before the drag would be stale.
    auto centre = [&](int table) {
        return ScreenGeometry::rectOf(*menu.at("Tables/TableList/List/Table" + std::to_string(table))).centre();
    };
    const auto list = ScreenGeometry::rectOf(*menu.at("Tables/TableList"));
    // This tap goes by screen position and not by path, so it fails while the row lies outside the
    // visible part of the list.
    EXPECT_FALSE(ScreenGeometry::tapAt(menu.device, centre(9), platform::TextInput::Pointer::Touch))
        << "the last table lies below the list's end";
    const platform::Vec2 from = list.centre();
    ScreenGeometry::pointerDown(menu.device, from, platform::TextInput::Pointer::Touch);
    // y grows downwards, so dragging 2000 up brings the later rows into sight. The two checks
    // after the release also require that so long a drag stops at the list's end and does not
    // carry the last row out over the top edge.
    ScreenGeometry::pointerMoved(menu.device, {from.x, from.y - 2000});
    ScreenGeometry::pointerUp(menu.device, {from.x, from.y - 2000}, platform::TextInput::Pointer::Touch);
    EXPECT_LE(centre(9).y, list.y + list.h) << "scrolled into sight";
    EXPECT_GE(centre(9).y, list.y);
    ASSERT_TRUE(ScreenGeometry::tapAt(menu.device, centre(9), platform::TextInput::Pointer::Touch));
    EXPECT_EQ(menu.game().currentBetAmount.text(), "19");
    ASSERT_TRUE(menu.tap("Tables/Back"));
    menu.openTables();
    // A scroll position kept from the last visit would leave row 0 above the list's top edge.
    EXPECT_GE(centre(0).y, list.y) << "the list opens at its first table again";
}

TEST(MenuSceneTest, AnEmptyListKeepsTheStakeAndSaysSo) {
    Menu menu;
    menu.api().twoPlayerBetting.clear();
    auto& gm = menu.game();
    // The stake and the payout get different values, 7 and 8, so that a reset, or one copied into
    // the other, would show.
    gm.currentBetAmount = platform::Money::coins(7);
    gm.payoutCoins = platform::Money::coins(8);
    menu.openTables();
    EXPECT_EQ(gm.currentBetAmount.text(), "7");
    EXPECT_EQ(gm.payoutCoins.text(), "8");
    EXPECT_TRUE(menu.at("Tables/EmptyNote")->activeSelf());
    // Its button asks for the tables again and shows them once they are there.
    ASSERT_TRUE(menu.tap("Tables/EmptyNote/Retry"));
    // This shows that the button sends a request and does not just redraw the list it already has.
    EXPECT_GT(menu.api().requestsInFlight(), 0);
    // The request is waited out before the list is filled by hand, since an answer that came in
    // later could replace the tables put there.
    menu.device.runUntil([&] { return menu.api().requestsInFlight() == 0; }, 30);
    menu.api().twoPlayerBetting = {{"1", Betting(BettingType::TwoPlayer, coins(10), coins(18)), "", "", ""}};
    // Nothing tells the screen that the list has changed; these 0.6 seconds give it the time to
    // notice on its own.
    menu.device.runFor(0.6);
    EXPECT_FALSE(menu.at("Tables/EmptyNote")->activeSelf());
    EXPECT_EQ(menu.text("Tables/TableList/List/Table0/Fee"), "Entry fee 10");
}

TEST(MenuSceneTest, QuickPlayTakesTheFirstOpenTableThroughTheSameGuards) {
    // With 5 coins against the first table's fee of 10, the coin guard has to refuse; the 100
    // coins set further down let the same button through.
    Menu menu("ABC123", coins(5));
    menu.openTables();
    ASSERT_TRUE(menu.tap("Tables/QuickPlay"));
    EXPECT_EQ(menu.dialog().text(), "Not enough coins. This table's entry fee is 10; you have 5.");
    ASSERT_TRUE(menu.tap("Dialog/Box/Close"));
    // The screen is not reopened after the coins change, so the second press passes only if the
    // balance is read at the press and not kept from the opening.
    menu.game().coinsCount = coins(100);
    ASSERT_TRUE(menu.tap("Tables/QuickPlay"));
    // No frame runs between the tap and this check, so the search has to begin within the tap
    // itself.
    EXPECT_TRUE(online::Matchmaker::of(menu.device).searching()) << "the search starts at once";
    EXPECT_EQ(menu.game().currentBetAmount.text(), "10") << "at the first open table";
}

TEST(MenuSceneTest, PlayAsksForATableThenForCoinsEnoughAndStartsNothingMeanwhile) {
    Menu menu("ABC123", coins(100));
    menu.openTables();
    // The opening screen has already set the first table's fee as the bet, yet Play must not take
    // that for the player's own choice.
    ASSERT_TRUE(menu.tap("Tables/Play"));
    EXPECT_TRUE(menu.dialog().shown());
    EXPECT_EQ(menu.dialog().text(), "Select a table first.");
    ASSERT_TRUE(menu.tap("Dialog/Box/Close"));
    // 100 coins cover the first table's 10 but not this one's 250, so the refusal shows that the
    // guard compares with the table that was tapped.
    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table1"));
    ASSERT_TRUE(menu.tap("Tables/Play"));
    EXPECT_EQ(menu.dialog().text(), "Not enough coins. This table's entry fee is 250; you have 100.");
    EXPECT_TRUE(menu.ledger().deductions.empty());
    // A scene that was asked for becomes active with a frame, so without this step the next check
    // would pass even if a match had been started.
    menu.device.step();
    EXPECT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName);
    // Its second button leads to the store.
    ASSERT_TRUE(menu.tap("Dialog/Box/Action"));
    EXPECT_TRUE(menu.at("Store")->activeSelf());
}

// A table is played for coins, so only in a room: without the room service the phone waits for
// it and never turns the table into a free match against the computer, which only the menu's
// own button starts.
TEST(MenuSceneTest, WithoutTheRoomServiceATableWaitsForItAndOnlyTheComputerButtonPlaysTheComputer) {
    Menu menu("ABC123", coins(100));
    menu.openTables();
    ASSERT_TRUE(menu.tap("Tables/TableList/List/Table0"));
    ASSERT_TRUE(menu.tap("Tables/Play"));
    // Five seconds of frames leave room for a late fallback to the computer to show itself, which
    // a check right after the tap would miss.
    menu.device.runFor(5);
    EXPECT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName) << "no match without the room";
    EXPECT_TRUE(online::Matchmaker::of(menu.device).connecting());
    EXPECT_FALSE(menu.game().offlineMode);
    EXPECT_EQ(menu.finishing(), 1);
    EXPECT_TRUE(menu.ledger().deductions.empty()) << "no fee before a room's match starts";

    // The waiting search is cancelled first, so that back leaves the tables and the match against
    // the computer starts with no room search still open.
    ASSERT_TRUE(online::Matchmaker::of(menu.device).cancel());
    menu.key("back");
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    EXPECT_EQ(menu.finishing(), 0);
    // The match is won on purpose: a win is the outcome that would credit coins, so the empty
    // ledger afterwards covers the winnings as well as the fee.
    menu.winMatch();
    EXPECT_TRUE(menu.ledger().deductions.empty());
    EXPECT_TRUE(menu.ledger().credits.empty()) << "a match against the computer pays nothing";
}

// The end of a match resets the match state, which took the menu's choices with it.
TEST(MenuSceneTest, ThePlayerCountAndTheColourChosenOutlastAMatch) {
    Menu menu;
    ASSERT_TRUE(menu.tap("Menu/FourPlayers"));
    ASSERT_TRUE(menu.tap("Menu/Colour2"));
    ASSERT_TRUE(menu.tap("Menu/PassAndPlay"));
    menu.winMatch();
    menu.fillTables();
    ASSERT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName);
    // The choice is a position in the menu's row and not a number of players: 1 is the second
    // entry, which plays four.
    EXPECT_EQ(menu.device.findComponent<shell::MenuScreen>()->playerCountChoice, 1) << "four players still";
    EXPECT_EQ(menu.game().chosenColour, 2);
    // The button's ink is checked besides the state, because a menu built again after the match
    // could keep the colour in the game and still highlight another button.
    EXPECT_EQ(menu.at("Menu/Colour2")->get<platform::Image>()->colour, shell::TableSelectionScreen::kSelectedInk);
    menu.openTables();
    EXPECT_EQ(menu.text("Tables/Title"), "Four Players");
}

// The computer's level is chosen beside the player count, plays the match against the computer
// as the match fixes it, and outlasts the match as the other choices do.
TEST(MenuSceneTest, TheComputersLevelChosenOnTheMenuPlaysTheMatchAndOutlastsIt) {
    Menu menu;
    EXPECT_EQ(menu.text("Menu/ComputerLevel/Label"), "Computer: Normal");
    ASSERT_TRUE(menu.tap("Menu/ComputerLevel"));
    EXPECT_EQ(menu.text("Menu/ComputerLevel/Label"), "Computer: Hard");
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    menu.device.step();
    const auto* controller = menu.device.findComponent<matchflow::GameGUIController>();
    ASSERT_NE(controller, nullptr);
    // The level is read from the match's own configuration and not from the menu's label, which
    // shows that the choice really reached the match.
    EXPECT_EQ(controller->config().computerLevel, match::rules::ComputerLevel::Hard);
    menu.winMatch();
    menu.fillTables();
    ASSERT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName);
    EXPECT_EQ(menu.text("Menu/ComputerLevel/Label"), "Computer: Hard");
    // The level stands at Hard here, so three taps pass Expert and Easy and end at Normal, the
    // level the menu began with. The loop thereby covers the wrap from the last level to the
    // first.
    for (const char* next : {"Computer: Expert", "Computer: Easy", "Computer: Normal"}) {
        ASSERT_TRUE(menu.tap("Menu/ComputerLevel"));
        EXPECT_EQ(menu.text("Menu/ComputerLevel/Label"), next) << "round again after Expert";
    }
    // The number 9 goes straight into the preferences, past the button that cycles through four
    // levels, as a damaged or foreign setting would.
    menu.device.preferences().setInt(shell::MenuScreen::kComputerLevelKey, 9);
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    menu.device.step();
    // The earlier pointer belonged to the match that has ended, so the controller of the new match
    // has to be looked up again.
    controller = menu.device.findComponent<matchflow::GameGUIController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->config().computerLevel, match::rules::ComputerLevel::Normal)
        << "a stored level that names none plays Normal";
}

TEST(MenuSceneTest, BackClosesTheNewestPanelThenLeavesTheTablesThenAsksBeforeQuitting) {
    Menu menu;
    // Two panels are opened one over the other, the store first and the dice second, so that the
    // order in which back closes them can be seen: dice, then store, then the question about
    // quitting.
    ASSERT_TRUE(menu.tap("Menu/Store"));
    ASSERT_TRUE(menu.tap("Menu/Dice")) << "the store panel is not modal to the test's direct taps";
    menu.key("back");
    EXPECT_FALSE(menu.at("DiceSelection")->activeSelf());
    EXPECT_TRUE(menu.at("Store")->activeSelf());
    menu.key("back");
    EXPECT_FALSE(menu.at("Store")->activeSelf());
    menu.key("back");
    EXPECT_EQ(menu.dialog().text(), "Quit the game?");
    // Back while the question is open counts as a no: the dialog goes and the application is not
    // asked to quit.
    menu.key("back");
    EXPECT_FALSE(menu.dialog().shown());
    EXPECT_FALSE(menu.device.service<platform::Application>().quitRequested());

    // The same key on the table screen returns to the menu and does not reach the question about
    // quitting.
    menu.openTables();
    menu.key("back");
    EXPECT_TRUE(menu.at("Menu")->activeSelf());
    EXPECT_FALSE(menu.at("Tables")->activeSelf());
}

TEST(MenuSceneTest, AGuestIsOfferedTheLoginForTheScreensThatNeedAnAccount) {
    for (const char* button : {"Menu/Store", "Menu/Statistics"}) {
        // Each button gets a menu of its own, because accepting the login leaves the menu scene.
        // The guest holds 500 coins, so the dialog cannot be about a balance that is too low.
        Menu menu("Guest1234", coins(500));
        ASSERT_TRUE(menu.tap(button));
        EXPECT_TRUE(menu.dialog().shown()) << button;
        // Searching backwards from position 0 can match at the very start or nowhere, so this is a
        // test for the beginning of the text; what follows may differ from screen to screen.
        EXPECT_EQ(menu.dialog().text().rfind("Log in or sign up", 0), 0u) << menu.dialog().text();
        ASSERT_TRUE(menu.tap("Dialog/Box/Action"));
        menu.device.step();
        EXPECT_EQ(menu.device.activeScene(), scenes::LoginSplashBuilder::kName);
        EXPECT_EQ(menu.device.preferences().getString(backend::APIManager::kCoinsKey, "kept"), "kept")
            << "going to the login forgets nothing of the guest";
    }
}

TEST(MenuSceneTest, TheRedeemFormChecksTheAmountAgainstTheWinningsAndTheDestinationAsTyped) {
    Menu menu;
    auto& account = menu.device.service<backend::AccountFields>();
    account.upiID = "as***@bank";
    // Of the 500 coins 300 were won, which leaves 500 - 300 = 200 that can be played but not
    // withdrawn; both numbers appear in the explanation checked below.
    menu.game().winAmount = coins(300);
    menu.game().coinsCount = coins(500);
    ASSERT_TRUE(menu.tap("Menu/Wallet"));
    ASSERT_TRUE(menu.tap("Wallet/Redeem"));
    menu.device.step();
    auto field = [&](const std::string& path) { return menu.at(path)->get<platform::InputField>(); };
    EXPECT_EQ(field("Redeem/UPIForm/Address")->text(), "as***@bank") << "the saved destination, as the server masks it";
    EXPECT_TRUE(menu.at("Redeem/UPIForm/Withdraw")->activeSelf()) << "a saved destination offers the withdrawal";
    EXPECT_EQ(menu.text("Redeem/Winnings"), "Winnings you can withdraw: 300");
    EXPECT_EQ(menu.text("Redeem/Why"),
              "You can withdraw the 300 coins you won. The other 200 (deposits and bonus) can be played but not "
              "withdrawn.");
    ASSERT_TRUE(menu.tap("Redeem/UPITab"));
    // An empty problem stands for an input the form accepts: no error line and a button that can
    // be pressed.
    struct Case {
        const char* typed;
        const char* problem;
    };
    // The amounts sit around the limits: 50 is under the minimum of 100, 301 is one more than the
    // winnings, and 300 is exactly all of them and allowed. An empty field shows no error and
    // leaves the button usable.
    for (const Case c : std::vector<Case>{{"50", "The least you can withdraw is 100 coins."},
                                          {"301", "You can withdraw at most your 300 earned coins."},
                                          {"300", ""},
                                          {"", ""}}) {
        field("Redeem/UPIForm/Amount")->setText(c.typed);
        EXPECT_EQ(menu.text("Redeem/UPIForm/Error"), c.problem) << c.typed;
        // The button has to agree with the error line, or an amount the form has just refused
        // could still be sent.
        EXPECT_EQ(menu.at("Redeem/UPIForm/Withdraw")->get<platform::Button>()->interactable,
                  std::string(c.problem).empty());
    }
    // A destination is checked before it is sent.
    ASSERT_TRUE(menu.tap("Redeem/PaytmTab"));
    EXPECT_FALSE(menu.at("Redeem/UPIForm")->activeSelf());
    for (const auto& [typed, problem] : std::vector<std::pair<std::string, std::string>>{
             {"", "Type your Paytm number."}, {"98765", "Type the 10-digit mobile number of your Paytm wallet."}}) {
        // The amount above is judged as it is typed, but this number when Save is pressed, so the
        // error is read after the tap. An empty field and one with 5 digits get different
        // messages.
        field("Redeem/PaytmForm/Number")->setText(typed);
        ASSERT_TRUE(menu.tap("Redeem/PaytmForm/Save"));
        EXPECT_EQ(menu.text("Redeem/PaytmForm/Error"), problem);
    }
    ASSERT_TRUE(menu.tap("Redeem/BankTab"));
    field("Redeem/BankForm/BankName")->setText("Pebble Bank");
    field("Redeem/BankForm/Account")->setText("12345678901");
    // This code has 8 characters where 11 are wanted. The bank name and the account number are
    // filled in, so the code is the one thing left to complain about.
    field("Redeem/BankForm/Ifsc")->setText("PBBL0001");
    ASSERT_TRUE(menu.tap("Redeem/BankForm/Save"));
    EXPECT_EQ(menu.text("Redeem/BankForm/Error"), "The IFSC code is 11 characters, such as SBIN0001234.");
    menu.game().winAmount = {};
    ASSERT_TRUE(menu.tap("Redeem/UPITab"));
    // 150 was within the limits while the winnings were 300, so this refusal comes from the
    // winnings being zero, and it has a message of its own instead of "at most your 0". The amount
    // is typed after the change so that the form judges it again.
    field("Redeem/UPIForm/Amount")->setText("150");
    EXPECT_EQ(menu.text("Redeem/UPIForm/Error"), "Only earned coins can be withdrawn, and you have none yet.");
}

TEST(MenuSceneTest, TheGamesVideoScreenshotAndAboutButtonsEachAnswer) {
    Menu menu;
    // No advertising network: the game's own video plays, and its end pays the reward.
    const platform::Money before = menu.game().coinsCount;
    const platform::Money reward = match::StaticStrings::rewardForVideoAd;
    ASSERT_TRUE(menu.tap("Menu/FreeCoins"));
    EXPECT_TRUE(menu.at("HouseVideo")->activeSelf());
    // The extra half second carries the run past the video's end, where the panel closes and the
    // reward is paid.
    menu.device.runFor(shell::HouseVideo::kSeconds + 0.5);
    EXPECT_FALSE(menu.at("HouseVideo")->activeSelf());
    EXPECT_EQ(menu.game().coinsCount, before + reward);
    EXPECT_NE(menu.dialog().text().find("coins for watching"), std::string::npos);
    // The reward dialog has to be closed before the menu is used again.
    menu.key("back");
    ASSERT_TRUE(menu.tap("Menu/FreeCoins"));
    menu.device.runFor(1);
    ASSERT_TRUE(menu.tap("HouseVideo/Skip"));
    // The video's full length runs once more after the skip, so a reward still waiting on a timer
    // would show up in the balance.
    menu.device.runFor(shell::HouseVideo::kSeconds);
    EXPECT_EQ(menu.game().coinsCount, before + reward) << "a skipped video pays nothing";

    ASSERT_TRUE(menu.tap("Menu/Screenshot"));
    EXPECT_EQ(menu.dialog().text(), "The screen could not be captured here.") << "a test device has no screen";
    menu.key("back");

    // No share sheet on this device: the invitation with the player's code goes on the clipboard, and he is told.
    ASSERT_TRUE(menu.tap("Menu/Share"));
    EXPECT_EQ(menu.device.service<platform::Clipboard>().text(),
              "Play Ludo for coins with me on Pebblecourt: sign up with my referral code " +
                  menu.device.service<backend::AccountFields>().friendrefferalCode + ".");
    EXPECT_EQ(menu.dialog().text(), shell::MenuScreen::kInvitationCopied);
    menu.key("back");

    ASSERT_TRUE(menu.tap("Menu/Games"));
    EXPECT_TRUE(menu.at("Games")->activeSelf());
    // The failed request needs time to come back, so the note is awaited for up to 30 seconds and
    // not checked right after the tap.
    ASSERT_TRUE(menu.device.runUntil([&] { return menu.text("Games/Note") == shell::GameList::kUnreachable; }, 30))
        << "no server here";
    EXPECT_EQ(menu.at("Games/Note")->get<platform::Text>()->colour, platform::Dialog::kErrorInk);
    menu.key("back");
    ASSERT_TRUE(menu.tap("Menu/AboutUs"));
    EXPECT_TRUE(menu.at("About")->activeSelf());
    ASSERT_TRUE(menu.device.runUntil([&] { return menu.text("About/Note") == shell::AboutPage::kUnreachable; }, 30));
    EXPECT_EQ(menu.at("About/Note")->get<platform::Text>()->colour, platform::Dialog::kErrorInk);
    EXPECT_NE(menu.text("About/Description").find("Pebblecourt"), std::string::npos)
        << "the game's own text while the server gives none";

    // No browser on this device: the page's address is shown, and copied.
    ASSERT_TRUE(menu.tap("About/Website"));
    // The expected address is built from the same settings the menu's backend uses, so the test
    // does not depend on which host they name.
    const auto page = menu.api().settings.url(backend::Server::Site, backend::BackendPaths::aboutUs);
    EXPECT_EQ(menu.dialog().text(), std::string(shell::MenuScreen::kOpenInBrowser) + "\n" + page);
    EXPECT_EQ(menu.device.service<platform::Clipboard>().text(), page);
}

// Every screenshot was "TestScreenshot.png", each one replacing the one before.
TEST(MenuSceneTest, EachScreenshotIsNamedByTheDateAndTimeItWasTaken) {
    const auto folder = std::filesystem::temp_directory_path() / "pebble-screenshots-test";
    // A file left by an earlier run would already hold the first name and turn it into the one
    // ending in -2.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::tm local{};
    // Years count from 1900 and months from 0 in this structure, so the 4 below is May and appears
    // as 05 in the file name.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 7;
    // With -1 mktime works out for itself whether summer time applies; a fixed 0 could shift the
    // hour by one in some time zones, and the 13 in the name would no longer match.
    local.tm_isdst = -1;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    const auto first = shell::MenuScreen::screenshotFile(folder, at);
    EXPECT_EQ(first, folder / "Screenshot-2024-05-01-13-45-07.png");
    // The file is really written, because the next name depends on what already lies in the
    // folder.
    std::ofstream(first) << "taken";
    EXPECT_EQ(shell::MenuScreen::screenshotFile(folder, at), folder / "Screenshot-2024-05-01-13-45-07-2.png")
        << "a second in the same second keeps the first";
    // One second later the plain name is free again, so no number is added.
    EXPECT_EQ(shell::MenuScreen::screenshotFile(folder, at + std::chrono::seconds(1)),
              folder / "Screenshot-2024-05-01-13-45-08.png");
    std::filesystem::remove_all(folder);
}

TEST(MenuSceneTest, TheAboutPageAndTheGameListReadTheSitesAnswers) {
    // When the answer holds several texts, the last one counts.
    EXPECT_EQ(shell::AboutPage::descriptionIn(R"({"result":[{"about_us":"first"},{"about_us":"last"}]})"), "last");
    EXPECT_EQ(shell::AboutPage::descriptionIn(R"({"result":[]})"), "") << "none set: the game's own stays";
    // These cover text that is not JSON, a list in place of an object, a result of the wrong type
    // and an object without a result. They give nullopt, which keeps an answer that cannot be read
    // apart from one that is readable but empty.
    for (const char* unreadable : {"not json", "[]", R"({"result":"text"})", R"({"about_us":"x"})"}) {
        EXPECT_EQ(shell::AboutPage::descriptionIn(unreadable), std::nullopt) << unreadable;
        EXPECT_EQ(shell::GameList::gamesIn(unreadable), std::nullopt) << unreadable;
    }
    const auto games = shell::GameList::gamesIn(
        R"({"result":[{"game_name":"Carrom","game_image":"http://x/c.png"},{"game_image":"http://x/n.png"},{"game_name":"Chess"}]})");
    ASSERT_TRUE(games);
    ASSERT_EQ(games->size(), 2u) << "a game without a name is left out";
    EXPECT_EQ((*games)[0].name, "Carrom");
    EXPECT_EQ((*games)[0].image, "http://x/c.png");
    // Chess has no picture and is kept with an empty one, while the entry without a name is
    // dropped; that is why the third entry of the answer stands at position 1.
    EXPECT_EQ((*games)[1].image, "");
    EXPECT_TRUE(shell::GameList::gamesIn(R"({"result":[]})")->empty());
}

TEST(MenuSceneTest, MutedWinsOverTheSoundSettingAndTheButtonFlipsIt) {
    Menu menu;
    menu.device.preferences().setInt("Muted", 1);
    menu.device.preferences().setInt(match::StaticStrings::SoundsKey, 0);
    // The preferences are written before the menu is opened, since the opening is where they are
    // applied to the mixer and the buttons.
    menu.open();
    auto& mixer = menu.device.service<platform::AudioMixer>();
    EXPECT_EQ(mixer.volume, 0);
    EXPECT_TRUE(menu.at("Menu/SoundOff")->activeSelf());
    ASSERT_TRUE(menu.tap("Menu/SoundOff"));
    // One tap has to change the mixer, the stored preference and the button shown; if one of them
    // lagged behind, the sound would differ from what the menu says or come back wrong at the next
    // start.
    EXPECT_EQ(mixer.volume, 1);
    EXPECT_EQ(menu.device.preferences().getInt("Muted"), 0);
    EXPECT_TRUE(menu.at("Menu/Sound")->activeSelf());
    EXPECT_FALSE(menu.at("Menu/SoundOff")->activeSelf());
}

TEST(MenuSceneTest, LogOutAsksFirstThenForgetsTheLoginAndOpensAnEmptyLoginForm) {
    Menu menu;
    // The key is stored by hand first, so that its absence at the end proves a removal.
    menu.device.preferences().setString(backend::APIManager::kLoginKey, "ABC123");
    ASSERT_TRUE(menu.tap("Menu/LogOut"));
    EXPECT_EQ(menu.dialog().text(), "Log out? You will need your password to log in again.");
    menu.key("back");
    menu.device.step();
    EXPECT_EQ(menu.device.activeScene(), scenes::MenuSceneBuilder::kName) << "a no keeps the player in";
    EXPECT_TRUE(menu.device.preferences().hasKey(backend::APIManager::kLoginKey));
    ASSERT_TRUE(menu.tap("Menu/LogOut"));
    ASSERT_TRUE(menu.tap("Dialog/Box/Action"));
    menu.device.step();
    EXPECT_EQ(menu.device.activeScene(), scenes::LoginSplashBuilder::kName);
    EXPECT_FALSE(menu.device.preferences().hasKey(backend::APIManager::kLoginKey));
    // The login panel appears after a delay, so the test runs a little past it before looking at
    // the form.
    menu.device.runFor(shell::LoginScreen::kRevealSeconds + 0.1);
    const std::string login = std::string(scenes::LoginSplashBuilder::kCanvasRoot) + "/LoginPanel";
    EXPECT_TRUE(menu.device.findPath(login)->activeSelf());
    EXPECT_EQ(menu.device.findPath(login + "/Username")->get<platform::InputField>()->text(), "");
    EXPECT_EQ(menu.api().requestsInFlight(), 0) << "no record is asked for the logged-out player";
}

TEST(MenuSceneTest, SwitchUserLeavesNoPreferenceAndNothingOfThePlayer) {
    Menu menu;
    auto& prefs = menu.device.preferences();
    prefs.setString(backend::APIManager::kLoginKey, "ABC123");
    // This preference has nothing to do with the login; it stands for the rest of the settings,
    // which a switch of user must clear as well.
    prefs.setInt("Diceselect", 2);
    ASSERT_TRUE(menu.tap("Menu/SwitchUser"));
    EXPECT_TRUE(prefs.hasKey("Diceselect")) << "asked first";
    ASSERT_TRUE(menu.tap("Dialog/Box/Action"));
    menu.device.step();
    EXPECT_EQ(menu.device.activeScene(), scenes::LoginSplashBuilder::kName);
    EXPECT_FALSE(prefs.hasKey(backend::APIManager::kLoginKey));
    EXPECT_FALSE(prefs.hasKey("Diceselect"));
    // The state held in memory is checked besides the preferences, because the next player would
    // otherwise start with this one's ID and coins.
    EXPECT_TRUE(menu.game().userID.empty());
    EXPECT_TRUE(menu.game().coinsCount.isZero());
}

}  // namespace

namespace {

TEST(MenuSceneTest, OnlyANewerPublishedVersionAsksForAnUpdate) {
    struct Case {
        const char* published;
        bool asks;
    };
    // The versions are compared number by number against 1.0: 1.10 is newer because 10 is more
    // than 0, and 2 because its first number is already higher. An equal, older, empty or
    // unreadable version asks nothing.
    for (const auto& c : {Case{"", false}, Case{"1.0", false}, Case{"0.1", false}, Case{"1.0.1", true},
                          Case{"1.10", true}, Case{"2", true}, Case{"x.1", false}}) {
        // A new menu for each case keeps a dialog shown for one version from counting for the
        // next.
        Menu menu;
        menu.device.service<backend::AccountFields>().appVersionFromApi = c.published;
        menu.api().appVersion = "1.0";
        menu.open();
        EXPECT_EQ(menu.dialog().shown(), c.asks) << c.published;
        if (c.asks) {
            EXPECT_NE(menu.dialog().text().find(c.published), std::string::npos);
        }
    }
}

}  // namespace

namespace {

TEST(MenuSceneTest, APlayerTakenOutOfAMatchIsToldWhyOnce) {
    Menu menu;
    menu.game().leftMatchReason = "You missed 5 turns, so you were taken out of the match.";
    menu.open();
    EXPECT_TRUE(menu.dialog().shown());
    EXPECT_EQ(menu.dialog().text(), "You missed 5 turns, so you were taken out of the match.");
    // The dialog is closed before the second opening, so one seen after it could not be the first
    // still standing there.
    menu.key("back");
    menu.open();
    EXPECT_FALSE(menu.dialog().shown());
}

}  // namespace

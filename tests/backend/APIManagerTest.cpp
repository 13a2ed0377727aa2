/*
 * Exercises the account and coin flows of APIManager end to end: a simulated phone sends real
 * requests to a live test server, and the tests compare the phone's figures, its saved preferences
 * and the server's own books. Calls such as Betting or AddCoins only start a request, so a test
 * steps the device with settle or settleClaim before it reads a result. A paid match follows one
 * order: credit, log in, load the tables, take a seat, book the fee, record the result, claim.
 * Guests take another path, in which balances live in the phone's preferences and no request goes
 * out.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ClientDevice.hpp"
#include "LiveBackend.hpp"
#include "LogCapture.hpp"
#include "LoopbackHttpServer.hpp"
#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendCoinLedger.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/web/WebClient.hpp"

namespace {

using backend::APIManager;
using backend::testing::ClientDevice;
using backend::testing::LiveBackend;
using backend::testing::LogCapture;

class APIManagerTest : public ::testing::Test {
protected:
    // Declaration order matters: the phone needs the server's base URL to be built, and
    // destruction in reverse order takes the phone down while the server and the log still exist.
    LogCapture log;
    LiveBackend server{true};  // a fee is taken only for a match of the room service
    ClientDevice phone{server.baseUrl()};

    // A new player with the operator's credit, logged in and sitting at the first two-player
    // table, in a room whose match has started.
    void atTheFirstTable(const std::string& name, const std::string& credit) {
        // The credit comes before the login, because the login is what brings the server's balance
        // to the phone.
        phone.signUp(name);
        server.credit(name, credit);
        phone.logIn(name);
        phone.api->Betting();
        // A failed assertion here only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(phone.settle());
        // Betting leaves tablevalue at the last table it read, a four-player one, so it is pointed
        // at the first table before any fee is sent.
        phone.api->tablevalue = phone.api->twoPlayerBetting.at(0).tableId;
        server.seat(name, phone.api->tablevalue);
    }
};

TEST_F(APIManagerTest, TheSavedLoginLivesInAnOwnerOnlyFile) {
    // The process id keeps test runs going on at the same time out of each other's directory; the
    // removal below clears what an earlier run with the same id left behind.
    const auto dataDir = std::filesystem::temp_directory_path() / ("pebble-phone-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
        // The block destroys this device before a second one opens the same directory, so the
        // second can only know what was written to disk.
        ClientDevice saved(server.baseUrl(), {"phone", 1, dataDir});
        saved.signUp("jon");
        saved.logIn("jon");
        const auto file = saved.preferences().file();
        ASSERT_TRUE(std::filesystem::exists(file));
        const auto perms = std::filesystem::status(file).permissions();
        // The mask covers the read, write and execute bits of group and others; a single one left
        // set fails the test.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }
    // A new start of the same phone finds the saved login and its session.
    ClientDevice again(server.baseUrl(), {"phone", 1, dataDir});
    EXPECT_FALSE(again.preferences().getString(APIManager::kLoginKey).empty());
    // No login is made on this device: the user id is put back from the preferences by hand, and
    // the full name given at sign-up has to come back without the password.
    again.game().userID = again.preferences().getString(APIManager::kLoginKey);
    again.api->GetPlayerData();
    ASSERT_TRUE(again.settle());
    EXPECT_EQ(again.account().playerName, "jon Full");
    std::filesystem::remove_all(dataDir);
}

TEST_F(APIManagerTest, AGuestPlaysOnThePhoneAloneAndLogoutForgetsIt) {
    // Nothing listens on this port, so a guest flow that needed an answer from a server could not
    // pass.
    ClientDevice offline("http://127.0.0.1:" + std::to_string(backend::testing::LoopbackHttpServer::closedPort()));
    offline.api->GuestLogin();
    auto& gm = offline.game();
    const auto guest = offline.preferences().getString(APIManager::kGuestKey);
    // Nine characters are the five of "Guest" and four more.
    ASSERT_EQ(guest.size(), 9u);
    EXPECT_EQ(guest.rfind("Guest", 0), 0u);
    EXPECT_EQ(gm.userID, guest);
    EXPECT_EQ(gm.coinsCount.text(), "500");

    // Units are hundredths of a coin: 500 less 10.25 plus 2 is 491.75. Nothing is in flight
    // afterwards, so both movements are complete when the calls return.
    offline.api->DeductCoins(platform::Money::fromUnits(1025));
    offline.api->AddCoins(platform::Money::coins(2));
    EXPECT_EQ(offline.api->requestsInFlight(), 0);
    EXPECT_EQ(offline.preferences().getString(APIManager::kCoinsKey), "491.75");
    // A second guest login must find the stored id and balance; starting afresh would put the
    // coins back to 500.
    offline.api->GuestLogin();
    EXPECT_EQ(offline.preferences().getString(APIManager::kGuestKey), guest) << "the same phone keeps its guest";
    EXPECT_EQ(gm.coinsCount.text(), "491.75");
    // 491.75 plus the 10.25 returned is 502.
    offline.api->RefundEntryFee(platform::Money::fromUnits(1025));  // a drawn match
    EXPECT_EQ(offline.preferences().getString(APIManager::kCoinsKey), "502");

    offline.api->LogOut();
    EXPECT_TRUE(gm.userID.empty());
    EXPECT_TRUE(gm.nameMy.empty());
    EXPECT_FALSE(offline.preferences().hasKey(APIManager::kCoinsKey));
    EXPECT_FALSE(offline.preferences().hasKey(APIManager::kGuestKey));
}

TEST_F(APIManagerTest, LogoutDeletesTheSavedLoginAndSession) {
    phone.signUp("dan");
    phone.logIn("dan");
    // Set by hand so that logout has a value to remove; otherwise the check for this key below
    // would pass without proving anything.
    phone.preferences().setInt("Finishing", 1);
    ASSERT_TRUE(phone.preferences().hasKey(APIManager::kSessionKey));
    // The token is copied first because logout erases it from the preferences, and the server
    // still has to be asked about it afterwards.
    const auto token = phone.preferences().getString(APIManager::kSessionKey);
    ASSERT_TRUE(server.sessionOpen(token));
    phone.api->LogOut();
    // The saved keys are the phone's, but ending the session on the server takes a request, which
    // must finish before the server is checked.
    ASSERT_TRUE(phone.settle());
    EXPECT_FALSE(server.sessionOpen(token)) << "the server ended the session too";
    for (const auto key : {APIManager::kLoginKey, APIManager::kSessionKey, std::string_view("Finishing")})
        EXPECT_FALSE(phone.preferences().hasKey(key)) << key;
    EXPECT_EQ(phone.shown.form, backend::LoginStep::Form::Login);
}

// The list is read without signing up or logging in. Afterwards the current bet and tablevalue
// refer to different tables: the bet is the first two-player table's 10 coins, while the id is
// that of the last four-player table.
TEST_F(APIManagerTest, TheTableListSplitsByTypeAndMakesTheFirstTableCurrent) {
    phone.api->Betting();
    ASSERT_TRUE(phone.settle());
    const auto& two = phone.api->twoPlayerBetting;
    const auto& four = phone.api->fourPlayerBetting;
    ASSERT_EQ(two.size(), 6u);
    ASSERT_EQ(four.size(), 5u);
    EXPECT_EQ(two[0].betting.bettingValue.text(), "10");
    EXPECT_EQ(two[0].betting.winningAmount.text(), "18");
    EXPECT_EQ(four[4].betting.bettingType, match::BettingType::FourPlayer);
    EXPECT_EQ(four[4].betting.winningAmount.text(), "900");
    EXPECT_EQ(phone.api->tablevalue, four[4].tableId) << "the last table read";
    auto& gm = phone.game();
    ASSERT_TRUE(gm.currentBetting.has_value());
    EXPECT_EQ(gm.currentBetAmount.text(), "10");
    EXPECT_EQ(gm.currentWinningAmount.text(), "18");
    EXPECT_EQ(gm.payoutCoins.text(), "10");
}

TEST_F(APIManagerTest, AFeeThenAWinningThroughTheMatchLedgerMoveTheServersBalance) {
    phone.signUp("eve");
    server.credit("eve", "100");
    phone.logIn("eve");
    auto& gm = phone.game();
    ASSERT_EQ(gm.coinsCount.text(), "100");
    phone.api->Betting();
    ASSERT_TRUE(phone.settle());
    // The match is played at the first two-player table, chosen with its id.
    const auto& table = phone.api->twoPlayerBetting.at(0);
    // The choice carries the id, stake and winning of the listed table, so the ledger does not
    // depend on whichever table id the list left behind.
    const auto choice =
        match::TableChoice::listed(table.tableId, table.betting.bettingValue, table.betting.winningAmount, 2);
    ASSERT_EQ(table.betting.bettingValue.text(), "10");
    gm.currentWinningAmount = table.betting.winningAmount;

    // Installed under the CoinLedger interface, as the match sees it; the BackendCoinLedger behind
    // it passes movements on to this phone's APIManager.
    auto& ledger =
        phone.device.installService<match::CoinLedger>(std::make_unique<backend::BackendCoinLedger>(phone.device));
    server.seat("eve", table.tableId);
    // Left empty until the callback runs, which tells a fee that was refused from one that was
    // never reported.
    std::optional<bool> booked;
    ledger.DeductCoins(choice, [&](bool b) { booked = b; });
    // Checked before any frame is stepped: the ledger sets the table id within the call itself, so
    // the fee names the chosen table.
    EXPECT_EQ(phone.api->tablevalue, table.tableId);
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(booked, true);
    EXPECT_EQ(gm.coinsCount.text(), "90");
    EXPECT_EQ(server.balance("eve"), "90");
    // The result is recorded before the claim, so the claim is paid without waiting: 90 plus 18 is
    // 108.
    server.recordWin("eve");
    ledger.AddCoins(platform::Money::coins(18));
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(gm.coinsCount.text(), "108");
    EXPECT_EQ(server.balance("eve"), "108");
    // The ledger also keeps its own list of what the match moved, separate from the balances.
    EXPECT_EQ(ledger.deductions, std::vector<platform::Money>{platform::Money::coins(10)});
    EXPECT_EQ(ledger.credits, std::vector<platform::Money>{platform::Money::coins(18)});

    // The server paid it when the result came: asked again, it tells the same and moves nothing.
    ledger.AddCoins(platform::Money::coins(18));
    ASSERT_TRUE(phone.settleClaim());
    // A repeated claim still reports success, so status alone does not show that coins moved; the
    // unchanged 108 does.
    EXPECT_EQ(phone.api->status, "True");
    EXPECT_EQ(server.balance("eve"), "108");
}

TEST_F(APIManagerTest, ADrawnMatchReturnsTheFeeOnceThroughTheMatchLedger) {
    phone.signUp("dee");
    server.credit("dee", "100");
    phone.logIn("dee");
    auto& gm = phone.game();
    phone.api->Betting();
    ASSERT_TRUE(phone.settle());
    const auto& table = phone.api->twoPlayerBetting.at(0);
    gm.currentWinningAmount = table.betting.winningAmount;
    auto& ledger =
        phone.device.installService<match::CoinLedger>(std::make_unique<backend::BackendCoinLedger>(phone.device));
    server.seat("dee", table.tableId);
    // No callback is passed here; the server's balance of 90 shows that the fee was booked.
    ledger.DeductCoins(
        match::TableChoice::listed(table.tableId, table.betting.bettingValue, table.betting.winningAmount, 2), {});
    ASSERT_TRUE(phone.settle());
    ASSERT_EQ(server.balance("dee"), "90");

    server.recordDraw("dee");
    ledger.RefundEntryFee(platform::Money::coins(10));
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->status, "True");
    EXPECT_EQ(gm.coinsCount.text(), "100");
    EXPECT_EQ(server.balance("dee"), "100");
    // The row count complements the balance: it shows that the refund was booked as one entry with
    // this reason, and it is checked again after the repeated claims.
    EXPECT_EQ(server.ledgerRows("dee", "draw refund"), 1);

    // The fee is settled: a second refund moves nothing, and there is no winning to claim.
    ledger.RefundEntryFee(platform::Money::coins(10));
    ASSERT_TRUE(phone.settleClaim());
    EXPECT_EQ(server.balance("dee"), "100");
    // The match is drawn and its fee returned, so a claim for the winning must end as refused and
    // leave the 100 coins alone.
    ledger.AddCoins(platform::Money::coins(18));
    ASSERT_TRUE(phone.settleClaim());
    EXPECT_EQ(phone.api->status, "False");
    EXPECT_EQ(server.balance("dee"), "100");
    EXPECT_EQ(server.ledgerRows("dee", "draw refund"), 1);
}

TEST_F(APIManagerTest, AWinningWithoutAFeeIsRefusedAndAFeeBeyondTheBalanceToo) {
    // Five coins cannot cover the first table's fee of 10, so no fee is booked at any point in
    // this test.
    ASSERT_NO_FATAL_FAILURE(atTheFirstTable("fay", "5"));
    auto& gm = phone.game();

    // The claim goes first, while no fee exists for the match. It may keep asking before it gives
    // up, hence settleClaim with its longer limit.
    phone.api->AddCoins(platform::Money::coins(18));
    ASSERT_TRUE(phone.settleClaim());
    phone.api->DeductCoins(platform::Money::coins(10));
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(gm.coinsCount.text(), "5");
    EXPECT_EQ(server.balance("fay"), "5");
    // Status holds the outcome of the latest request, here the fee; the claim's refusal shows in
    // the balance that stayed at 5.
    EXPECT_EQ(phone.api->status, "False");
}

// The winner's phone claims at its own finish; the room service records the match when its
// last move arrives (in a four-seat match, when the others have finished too).
TEST_F(APIManagerTest, AWinningClaimedBeforeTheResultIsRecordedIsPaidOnceTheResultIs) {
    ASSERT_NO_FATAL_FAILURE(atTheFirstTable("early", "100"));
    phone.api->DeductCoins(platform::Money::coins(10));
    ASSERT_TRUE(phone.settle());

    phone.api->AddCoins(platform::Money::coins(18));
    // Settling would not do here, since a waiting claim still counts as in flight; the device just
    // runs for a while so that early askings can be turned down.
    phone.device.runFor(20);
    EXPECT_EQ(server.balance("early"), "90") << "nothing is paid while no result is recorded";
    EXPECT_EQ(phone.api->requestsInFlight(), 1) << "the claim waits to ask again";
    server.recordWin("early");
    // No second AddCoins is made: the pending claim finds the result by itself, and 100 less 10
    // plus 18 gives 108.
    ASSERT_TRUE(phone.settleClaim());
    EXPECT_EQ(server.balance("early"), "108");
    EXPECT_EQ(phone.game().coinsCount.text(), "108");
    EXPECT_EQ(server.ledgerRows("early", ""), 2) << "one fee and one winning";
}

TEST_F(APIManagerTest, ACappedWinningRaisesTheBalanceByWhatTheServerPaid) {
    ASSERT_NO_FATAL_FAILURE(atTheFirstTable("cap", "100"));
    auto& gm = phone.game();
    phone.api->DeductCoins(platform::Money::coins(10));
    ASSERT_TRUE(phone.settle());
    server.recordWin("cap");
    // Had the phone added what it asked for, it would show 90 plus 50, or 140; it must show 90
    // plus the 18 that was paid.
    phone.api->AddCoins(platform::Money::coins(50));  // the table pays 18
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->status, "True");
    EXPECT_EQ(gm.coinsCount.text(), "108");
    EXPECT_EQ(server.balance("cap"), "108");
}

TEST_F(APIManagerTest, APrivateRoomsFeeIsAWholeAmountBookedAgainstTheRoomOnlyWhenCovered) {
    phone.signUp("pia");
    server.credit("pia", "30");
    phone.logIn("pia");
    auto& gm = phone.game();
    // Collects the outcomes in order, so a callback that is missing or runs twice changes the list
    // compared at the end.
    std::vector<bool> booked;
    const auto tell = [&](bool b) { booked.push_back(b); };

    // Beyond the balance: refused, and the phone's figure stays the server's.
    server.seatPrivate("pia", "4711", "35");
    // Signing up and logging in have already reported steps, so only a change from this count
    // would come from the refused fee.
    const int steps = phone.shown.steps;
    phone.api->DeductPrivateRoomCoins(platform::Money::coins(35), "4711", tell);
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->url, phone.api->settings.url(backend::Server::Account, "/public/api/private-deduction"));
    EXPECT_EQ(phone.api->status, "False");
    EXPECT_EQ(gm.coinsCount.text(), "30");
    EXPECT_EQ(phone.shown.steps, steps) << "a refused movement shows nothing";

    // The next room's stake is covered.
    server.seatPrivate("pia", "4712", "25");
    phone.api->DeductPrivateRoomCoins(platform::Money::coins(25), "4712", tell);
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.api->tablevalue, "4712") << "the match's claims name the room";
    EXPECT_EQ(gm.coinsCount.text(), "5");
    EXPECT_EQ(server.balance("pia"), "5");

    // 250 units are 2.50 coins, which the remaining 5 would cover, so the fraction alone is what
    // gets this fee refused.
    phone.api->DeductPrivateRoomCoins(platform::Money::fromUnits(250), "4712", tell);
    EXPECT_EQ(phone.api->requestsInFlight(), 0) << "a fee in hundredths is not sent";
    // In order: 35 refused, 25 booked, 2.50 refused. The last outcome is there without stepping a
    // frame, as it is decided on the phone.
    EXPECT_EQ(booked, (std::vector{false, true, false}));
}

// As a float, a million coins less 0.05 was 999999.9375 and was kept as "999999.9".
TEST_F(APIManagerTest, SmallFeesFromALargeGuestBalanceAddUpExactly) {
    ClientDevice offline("http://127.0.0.1:" + std::to_string(backend::testing::LoopbackHttpServer::closedPort()));
    // With an id and a balance already saved, the guest login takes these up instead of starting a
    // new guest at 500 coins.
    offline.preferences().setString(APIManager::kGuestKey, "Guest4321");
    offline.preferences().setString(APIManager::kCoinsKey, "1000000");
    offline.api->GuestLogin();
    // The fees are 0.05, 0.10 and 0.20 coins, 0.35 together, which leaves 999999.65 of the
    // million; the refund of 35 units must restore it exactly.
    for (const std::int64_t units : {5, 10, 20}) offline.api->DeductCoins(platform::Money::fromUnits(units));
    EXPECT_EQ(offline.preferences().getString(APIManager::kCoinsKey), "999999.65");
    offline.api->RefundEntryFee(platform::Money::fromUnits(35));
    EXPECT_EQ(offline.game().coinsCount, platform::Money::coins(1000000));
}

TEST_F(APIManagerTest, AGuestPaysAPrivateTableFeeOnThePhone) {
    // The server is reachable here, so it is the guest login and not a dead connection that keeps
    // requests from going out.
    phone.api->GuestLogin();
    bool booked = false;
    // The fee is taken and the callback run before the call returns, so nothing is settled: 500
    // less 100 is 400.
    phone.api->DeductPrivateRoomCoins(platform::Money::coins(100), "4711", [&](bool b) { booked = b; });
    EXPECT_TRUE(booked);
    EXPECT_EQ(phone.game().coinsCount.text(), "400");
    EXPECT_EQ(phone.preferences().getString(APIManager::kCoinsKey), "400");
    // The menu offers a guest the login instead (MenuSceneTest).
    EXPECT_FALSE(phone.api->PlayerStats());
    EXPECT_EQ(phone.api->requestsInFlight(), 0) << "the backend is never asked about a guest";
}

TEST_F(APIManagerTest, BotDifficultyAndStatisticsComeFromThePlansServer) {
    phone.signUp("gus");
    phone.logIn("gus");
    auto& gm = phone.game();
    // Set to true first, so that the false below can only come from the server's answer.
    gm.isHard = true;
    phone.api->BotDifficulty();
    ASSERT_TRUE(phone.settle());
    EXPECT_FALSE(gm.isHard) << "the server's dice lean is off";

    // These widgets are locals, and the menu points straight at them. The phone outlives the test
    // body, so the menu has to be detached before they go out of scope.
    platform::Text played, two, four, name;
    backend::MenuWidgets menu;
    menu.gamesWonTxt = &played;
    menu.twoWonTxt = &two;
    menu.fourWonTxt = &four;
    menu.playerNameTxt = &name;
    phone.api->attach(menu);
    EXPECT_TRUE(phone.api->PlayerStats());
    ASSERT_TRUE(phone.settle());
    // The menu shows the login name, not the full name "gus Full" given at sign-up.
    EXPECT_EQ(name.text, "gus");
    EXPECT_EQ(played.text, "0");
    EXPECT_EQ(two.text, "0");
    EXPECT_EQ(four.text, "0");
    phone.api->detach(menu);
}

}  // namespace

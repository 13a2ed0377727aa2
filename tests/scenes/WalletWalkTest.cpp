// One player's walk through the wallet against the real server on loopback, tapping the screens
// as a person does: a deposit through the payment page, a table won, the winnings shown and
// withdrawn with the code from the outbox, coins given to a friend, each movement in the
// history, a referral code, the daily reward and a turn of the wheel; the ledger stays whole and
// the code is in no log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "LoggedInPhone.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendCoinLedger.hpp"
#include "backend/LiveBackend.hpp"
#include "backend/LogCapture.hpp"
#include "match/CoinLedger.hpp"
#include "platform/Dialog.hpp"
#include "platform/InputField.hpp"
#include "platform/Text.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace {

using platform::Money;

// The logged-in phone, with the waits a walk through the wallet needs.
struct WalletPlayer : live_test::LoggedInPhone {
    using LoggedInPhone::LoggedInPhone;
    // Returns nothing because a fatal assertion needs a void function. A missing object ends only
    // this call, not the test that made it, so the test runs on to its next check with the failure
    // recorded.
    void type(const std::string& path, const std::string& text) {
        auto* o = at(path);
        ASSERT_NE(o, nullptr) << path;
        o->get<platform::InputField>()->setText(text);
    }
    // A missing object gives a marker with its path instead of a null dereference, so waits can
    // poll for text on screens not built yet and failure messages name what was absent. The marker
    // is not empty, so a check for non-empty text does not prove that the object exists.
    std::string text(const std::string& path) {
        auto* o = at(path);
        return o ? o->get<platform::Text>()->text : "<no " + path + ">";
    }
    bool until(const std::function<bool()>& done) { return phone.device.runUntil(done, 30); }
    // Polls for the exact text, so a missing object or an earlier message simply keeps it waiting
    // until the limit of 30 runs out.
    bool shows(const std::string& path, const std::string& wanted) {
        return until([&] { return text(path) == wanted; });
    }
    // Every request answered.
    bool settle() {
        // Useful where no visible text marks the end of a step; where the screen does show the
        // result, waiting for that says more when it fails.
        return until([&] { return platform::WebClient::of(phone.device).pending() == 0; });
    }
    platform::Money coins() { return phone.game().coinsCount; }
};

// Takes the first run of exactly six digits. The word boundaries keep longer numbers out: "code
// 123456." gives 123456, while 1234567 gives nothing. An empty result means no code was found,
// which the caller catches by checking the size.
std::string codeIn(const std::string& text) {
    std::smatch found;
    return std::regex_search(text, found, std::regex("\\b([0-9]{6})\\b")) ? found[1].str() : std::string();
}

// One long test on purpose of its checks: each stage spends or counts what earlier ones left
// behind. The deposit pays the fee and the gift, the prize is what gets withdrawn, and the history
// counts assume exactly these movements, so adding or reordering a stage changes later numbers.
TEST(WalletWalkTest, DepositWinWithdrawGiveAndSeeItAllInTheHistory) {
    // Made before the server and the phone and searched at the very end, so the search covers the
    // whole walk.
    backend::testing::LogCapture log;
    backend::testing::LiveBackend server(true);
    // Must stay at or below the 15 coins withdrawn later.
    server.setSetting("minimum_withdrawal", "10");
    server.signUp("walker");
    // The friend has to exist before the walk starts to need a second account: as the receiver of
    // the transfer and as the owner of the referral code.
    server.signUp("friend");
    WalletPlayer player(server, "walker");

    // A deposit through the sandbox page.
    ASSERT_TRUE(player.tap("Menu/Wallet"));
    player.type("Wallet/Amount", "150");
    ASSERT_TRUE(player.tap("Wallet/Pay"));
    ASSERT_TRUE(player.until([&] { return player.text("PaymentPage/PageTitle") != ""; }));
    // The button is found by its label, so the test does not depend on how many rows the real page
    // has. Rows without a label are skipped. The pointer is borrowed from the page's row, so it is
    // tapped right away, before the page can close.
    platform::SceneObject* pay = nullptr;
    ASSERT_TRUE(player.until([&] {
        auto* rows = player.at("PaymentPage/PageView/Rows");
        for (const auto& row : rows->children())
            if (row->find("Label") && row->find("Label")->get<platform::Text>()->text == "Pay") pay = row.get();
        return pay != nullptr;
    }));
    ASSERT_TRUE(pay->get<platform::Button>()->tap());
    ASSERT_TRUE(player.shows("DepositOutcome/Message", "Coins Added Successfully"));
    // The phone's count follows the credit with a delay, so it is waited for before the label and
    // the server's own balance are compared.
    ASSERT_TRUE(player.until([&] { return player.coins() == Money::coins(150); }));
    EXPECT_EQ(player.text("Wallet/Deposited"), "Deposited: 150");
    EXPECT_EQ(server.balance("walker"), "150");
    ASSERT_TRUE(player.tap("DepositOutcome/Close"));

    // A table played and won: the fee comes from the deposit, the prize is winnings.
    auto* api = player.phone.api();
    api->Betting();
    ASSERT_TRUE(player.settle());
    // A reference into the list that the answer to Betting() filled, so the list must not be
    // reloaded while it is in use. The prize is copied into won further down for the later stages.
    const auto& table = api->twoPlayerBetting.at(0);
    // No match scene runs in this test, so the state a match would leave is put in by hand here,
    // and the seat and the win are recorded on the server directly.
    player.phone.game().currentWinningAmount = table.betting.winningAmount;
    auto& ledger = player.phone.device.installService<match::CoinLedger>(
        std::make_unique<backend::BackendCoinLedger>(player.phone.device));
    // The order follows a real match: the seat is on record before the fee is asked for, and the
    // win before the prize. The fee is booked with no handler for its answer; settle() waits for
    // it instead.
    server.seat("walker", table.tableId);
    ledger.DeductCoins(
        match::TableChoice::listed(table.tableId, table.betting.bettingValue, table.betting.winningAmount, 2), {});
    ASSERT_TRUE(player.settle());
    server.recordWin("walker");
    ledger.AddCoins(table.betting.winningAmount);
    ASSERT_TRUE(player.settle());
    const auto won = table.betting.winningAmount;
    // The winnings must equal the prize exactly, with nothing of the deposit mixed in. This is
    // fatal because the later amounts are worked out from won.
    ASSERT_EQ(server.record("walker")->winnings, won.units());

    // The winnings are shown, and withdrawn to a UPI address with the code from the outbox.
    ASSERT_TRUE(player.tap("Wallet/Close"));
    // Closing and opening the wallet again makes it ask for the balance anew, which brings in the
    // prize booked meanwhile.
    ASSERT_TRUE(player.tap("Menu/Wallet"));
    ASSERT_TRUE(player.shows("Wallet/Winnings", "Winnings: " + won.text() + " (can be withdrawn)"));
    ASSERT_TRUE(player.tap("Wallet/Redeem"));
    ASSERT_TRUE(player.tap("Redeem/UPITab"));
    player.type("Redeem/UPIForm/Address", "walker@okbank");
    ASSERT_TRUE(player.tap("Redeem/UPIForm/Save"));
    ASSERT_TRUE(player.until([&] { return player.at("DestinationSaved")->activeSelf(); }));
    ASSERT_TRUE(player.tap("DestinationSaved/Close"));
    // Has to lie between the minimum of 10 set above and the prize of the first table.
    player.type("Redeem/UPIForm/Amount", "15");
    ASSERT_TRUE(player.tap("Redeem/UPIForm/Withdraw"));
    ASSERT_TRUE(player.shows("CodePopup/Notice", "A code was sent to you"));
    // Read only after the notice has confirmed the sending; the last text is the newest.
    const auto texts = server.outboxFor("walker");
    ASSERT_FALSE(texts.empty());
    const auto code = codeIn(texts.back());
    ASSERT_EQ(code.size(), 6u) << texts.back();
    // Guaranteed to be wrong: 000000 is typed unless that happens to be the real code, in which
    // case 111111 is.
    player.type("CodePopup/Code", code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(player.tap("CodePopup/Confirm"));
    ASSERT_TRUE(player.shows("CodePopup/Notice", "Invalid Otp")) << "a wrong code is the server's refusal";
    // The popup is still open and no new code is requested, so this also shows that one wrong try
    // does not use up the code.
    player.type("CodePopup/Code", code);
    ASSERT_TRUE(player.tap("CodePopup/Confirm"));
    ASSERT_TRUE(player.until([&] { return player.at("WithdrawalRequested")->activeSelf(); }))
        << player.text("CodePopup/Notice");
    // The coins leave the winnings when the withdrawal is requested: a prize of 18 would leave 3.
    EXPECT_EQ(server.record("walker")->winnings, (won - Money::coins(15)).units());
    ASSERT_TRUE(player.tap("WithdrawalRequested/Close"));
    ASSERT_TRUE(player.tap("Redeem/Close"));

    // Coins given to a friend found by the user search.
    ASSERT_TRUE(player.tap("Wallet/Transfer"));
    // The matches are checked below straight after typing, without a wait, so whatever the screen
    // loads on opening must have arrived first.
    ASSERT_TRUE(player.settle());
    player.type("Transfer/Search", "fri");
    ASSERT_TRUE(player.at("Transfer/Matches")->activeSelf());
    ASSERT_TRUE(player.tap("Transfer/Matches/Rows/Player0"));
    // Picking a row does not fill in the receiver's id at once, and giving coins needs it, so the
    // test waits until the id is there.
    ASSERT_TRUE(
        player.until([&] { return !player.phone.device.service<backend::AccountFields>().searchUserId.empty(); }));
    player.type("Transfer/Amount", "50");
    ASSERT_TRUE(player.tap("Transfer/Give"));
    ASSERT_TRUE(player.shows("TransferDone/Message", "Amount Transfer Successfully"));
    EXPECT_EQ(server.balance("friend"), "50");
    ASSERT_TRUE(player.tap("TransferDone/Close"));
    ASSERT_TRUE(player.tap("Transfer/Close"));

    // Each movement in the history: the deposit and the prize, the fee and the transfer, the withdrawal.
    ASSERT_TRUE(player.tap("Wallet/History"));
    // Joins the descriptions of a tab's rows, ending each with a bar, so two rows read "a|b|" and
    // counting bars counts rows. Waiting after the tap lets the tab's own request finish before
    // its rows are read.
    const auto rowsOf = [&](const char* tab) {
        if (!player.tap(std::string("History/") + tab)) return std::string("<no tab>");
        player.settle();
        std::string all;
        for (const auto& row : player.at("History/List/Rows")->children())
            all += row->find("Description")->get<platform::Text>()->text + "|";
        return all;
    };
    EXPECT_EQ(rowsOf("WithdrawalsTab").size() > 1, true);
    const auto credits = rowsOf("CreditsTab"), debits = rowsOf("DebitsTab");
    // Counted before the referral, the daily reward and the wheel, so that coins from those cannot
    // add to the two credits.
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '|'), 2) << credits;
    EXPECT_EQ(std::count(debits.begin(), debits.end(), '|'), 2) << debits;
    ASSERT_TRUE(player.tap("History/Close"));

    // A friend's referral code, once; the daily reward; a turn of the wheel.
    ASSERT_TRUE(player.tap("Wallet/Close"));
    ASSERT_TRUE(player.tap("Menu/Referrals"));
    const auto friendCode = server.record("friend")->referenceCode;
    // The same code is sent twice: the first claim is rewarded and the second refused. The two
    // messages differ, so the wait in the second round cannot be met by the first answer still on
    // screen.
    for (const char* expected : {"Referral reward added", "You have already used a referral code"}) {
        player.type("Referrals/Code", friendCode);
        ASSERT_TRUE(player.tap("Referrals/Claim"));
        ASSERT_TRUE(player.shows("ReferralAnswer/Message", expected));
    }
    ASSERT_TRUE(player.tap("Referrals/Close"));
    ASSERT_TRUE(player.tap("Menu/DailyReward"));
    // The button can be tapped only once it has become interactable, which happens some frames
    // after the screen opens.
    ASSERT_TRUE(player.until([&] { return player.at("DailyReward/Claim")->get<platform::Button>()->interactable; }));
    ASSERT_TRUE(player.tap("DailyReward/Claim"));
    // The size of the reward is left open; a leading plus sign is enough to show that something
    // was given.
    ASSERT_TRUE(player.until([&] { return player.text("DailyReward/Status").starts_with("+"); }))
        << player.text("DailyReward/Status");
    EXPECT_TRUE(player.at("DailyReward/Day0/Claimed")->activeSelf());
    EXPECT_FALSE(player.at("DailyReward/Claim")->get<platform::Button>()->interactable) << "once a day";
    ASSERT_TRUE(player.tap("DailyReward/Close"));
    ASSERT_TRUE(player.tap("Menu/Wheel"));
    ASSERT_TRUE(player.shows("Wheel/Timer", "Ready!"));
    ASSERT_TRUE(player.tap("Wheel/Spin"));
    // The prize is not known beforehand, so any status text counts as the end of the turn.
    ASSERT_TRUE(player.until([&] { return !player.text("Wheel/Status").empty(); }));
    EXPECT_NE(player.text("Wheel/Timer"), "Ready!") << "the next free turn waits for the server's timer";
    // All answers must be in before the balances are compared, or the phone could still show the
    // amount from before the last reward. The two are compared with each other because the wheel's
    // prize makes a fixed total impossible.
    ASSERT_TRUE(player.settle());
    EXPECT_EQ(player.coins().text(), server.balance("walker")) << "the phone shows the server's balance";
    EXPECT_TRUE(server.ledgerClean());
    EXPECT_FALSE(log.mentions(code)) << "the code reaches no log, the phone's nor the server's";
}

// A player short of a table's fee is led to something to buy: the server's coin plans, a pack
// asked for, and the wallet's deposit.
TEST(WalletWalkTest, NotEnoughCoinsLeadsToTheCoinPlansAndTheWallet) {
    backend::testing::LiveBackend server;
    server.signUp("shortann");
    // The account is new and nothing is deposited, so its coins cannot cover the fee of the first
    // table.
    WalletPlayer player(server, "shortann");
    ASSERT_TRUE(player.tap("Menu/PlayOnline"));
    ASSERT_TRUE(player.until([&] { return player.at("Tables/TableList/List/Table0") != nullptr; }));
    ASSERT_TRUE(player.tap("Tables/TableList/List/Table0"));
    ASSERT_TRUE(player.tap("Tables/Play"));
    // Read right after the tap with no wait, so the dialog has to come up within the tap itself.
    // Only its opening words are compared.
    ASSERT_TRUE(player.dialog().text().starts_with("Not enough coins.")) << player.dialog().text();
    ASSERT_TRUE(player.tap("Dialog/Box/Action"));  // Add coins
    ASSERT_TRUE(player.at("Store")->activeSelf());
    // The plans come from the server, so Plan0 is looked at only after the requests have been
    // answered.
    ASSERT_TRUE(player.settle());
    ASSERT_TRUE(player.at("Store/CoinsPage/Plan0")->activeSelf()) << "the server's plans are on offer";
    EXPECT_FALSE(player.text("Store/CoinsPage/Plan0/Coins").empty());
    ASSERT_TRUE(player.tap("Store/CoinsPage/Plan0"));
    ASSERT_TRUE(player.until([&] { return player.at("CoinsRequested")->activeSelf(); }));
    EXPECT_FALSE(player.at("Store")->activeSelf()) << "the request's notice takes the store's place";
    ASSERT_TRUE(player.tap("CoinsRequested/Close"));
    // Asking for a pack books no coins, so the same tap on Play leads to the same dialog again,
    // this time to take the way to the wallet. The final "Deposited: 0" confirms that nothing was
    // credited.
    ASSERT_TRUE(player.tap("Tables/Play"));
    ASSERT_TRUE(player.tap("Dialog/Box/Action"));
    ASSERT_TRUE(player.tap("Store/CoinsPage/AddMoney"));
    EXPECT_FALSE(player.at("Store")->activeSelf());
    EXPECT_TRUE(player.at("Wallet")->activeSelf()) << "a deposit is one tap away";
    EXPECT_TRUE(player.shows("Wallet/Deposited", "Deposited: 0"));
}

}  // namespace

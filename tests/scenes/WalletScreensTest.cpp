// The wallet's screens against canned answers of the server: a deposit through the payment page
// asks the server about the amount paid, not the one typed after, and shows its refusal; a
// withdrawal sends the typed code and shows the server's "Invalid Otp"; what may be withdrawn is the
// winnings the server names.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "MenuFixture.hpp"
#include "backend/AccountFields.hpp"
#include "backend/LoopbackHttpServer.hpp"
#include "platform/InputField.hpp"
#include "platform/web/PageViewer.hpp"
#include "platform/web/WebClient.hpp"
#include "shell/RedeemScreen.hpp"

namespace {

using backend::testing::LoopbackHttpServer;
using menu_test::coins;
using menu_test::Menu;

// Refusals go through here too, so they also travel with status 200; the "status" field in the
// body is what tells success from failure.
std::string json(const std::string& body) { return LoopbackHttpServer::answer(200, body); }

// What every money screen asks when it is shown.
std::string balance(const char* deposited, const char* winnings) {
    // The first argument fills both total_amount and deposited, so the winnings are not part of
    // the total: balance("200", "300") reports a total of 200 beside winnings of 300. A test can
    // therefore tell which of the two a screen reads. The values are pasted in unescaped, so pass
    // plain digits.
    return json(std::string(R"({"result_push":[{"total_amount":")") + deposited + R"(","deposited":")" + deposited +
                R"(","winnings":")" + winnings + R"(","bonus":"0","minimum_withdrawal":"100"}]})");
}

// Two forms with one button each, told apart by their action paths: success_payment.php for Pay
// and payment_failed.php for Cancel. In the page viewer the tests reach Pay as Row1 and Cancel as
// Row2, so adding or moving an element here shifts those paths. The hidden field is what the
// viewer must post back, seen later as the body "session=s1".
const std::string kPayPage = LoopbackHttpServer::answer(200, R"(<html><title>Sandbox payment</title><p>Pay 150 coins</p>
<form method="post" action="/cashfree/success_payment.php"><input type="hidden" name="session" value="s1">
<button>Pay</button></form><form method="post" action="/cashfree/payment_failed.php">
<input type="hidden" name="session" value="s1"><button>Cancel</button></form></html>)");

// A menu whose account requests go to the given server. The server is only referred to by its
// address, so the tests declare it before the wallet, which also makes it the later of the two to
// be destroyed. The Uid set here comes back as user_id=12 in the request bodies the tests compare.
struct Wallet : Menu {
    explicit Wallet(const LoopbackHttpServer& server) {
        api().settings.set("account_url", server.url(""));
        device.service<backend::AccountFields>().Uid = "12";
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
    }
    // The path must name an existing object, because the result of at() is used without a null
    // check. Wait for objects that appear later before calling this.
    platform::InputField* field(const std::string& path) { return at(path)->get<platform::InputField>(); }
    // Runs the device until the condition holds, up to a limit of 30, and reports whether it did.
    // Callers assert the result, so an answer that never comes fails the test at that step.
    bool settle(const std::function<bool()>& until) { return device.runUntil(until, 30); }
    // A tap that opens a money screen, and its balance's answer.
    bool open(const std::string& path) {
        // A failed tap returns false at once, without waiting. Each successful open uses up one
        // canned balance, so a test that opens two money screens has to list two balances first.
        return tap(path) && settle([&] { return platform::WebClient::of(device).pending() == 0; });
    }
};

// Runs the same deposit twice, once credited and once refused, with a fresh server and wallet each
// time. Everything up to the credit request is identical, so the differing notices can only come
// from the server's last word on the payment, not from the payment page, which reports success in
// both.
TEST(WalletScreensTest, ADepositAsksTheServerAboutThePaidAmountAndShowsItsAnswer) {
    struct Case {
        std::string creditAnswer;
        std::string notice;
        bool credited;
    };
    // The success case shows the screen's own wording rather than the server's message, while the
    // refusal appends the server's message to "Coins not Added: ". The 250 is the 100 already
    // deposited plus the 150 paid.
    const std::vector<Case> cases{
        {R"({"result_push":[{"message":"Online Amount Added Successfully","status":"True","coins":"250"}]})",
         "Coins Added Successfully", true},
        {R"({"result_push":[{"message":"No payment received","status":"False"}]})",
         "Coins not Added: No payment received", false},
    };
    for (const auto& c : cases) {
        // The order must match the order of the requests: balance, payment page, submitted form,
        // credit. The checks on sent[1] to sent[3] below rely on the same positions.
        std::vector<std::string> answers{balance("100", "0"), kPayPage,
                                         LoopbackHttpServer::answer(200, "<h1>Payment received</h1>"),
                                         json(c.creditAnswer)};
        // A credit is followed by the balance as the server has it.
        if (c.credited) answers.push_back(balance("250", "0"));
        LoopbackHttpServer server(answers);
        Wallet wallet(server);
        ASSERT_TRUE(wallet.open("Menu/Wallet"));
        EXPECT_EQ(wallet.text("Wallet/Deposited"), "Deposited: 100");
        wallet.field("Wallet/Amount")->setText("150");
        ASSERT_TRUE(wallet.tap("Wallet/Pay"));
        // The page arrives some frames after the tap, and its Pay row is the sign that it can be
        // used. On a timeout the status, the page's visibility and the wallet's error are printed.
        ASSERT_TRUE(wallet.settle([&] { return wallet.at("PaymentPage/PageView/Rows/Row1") != nullptr; }))
            << wallet.text("PaymentPage/Status") << "|" << wallet.at("PaymentPage")->activeSelf() << "|"
            << wallet.text("Wallet/Error");
        EXPECT_EQ(wallet.text("PaymentPage/PageTitle"), "Sandbox payment");
        // If the credit request read the field again instead of keeping the amount the page was
        // opened with, its body would say amount=1500 and the last check would fail.
        wallet.field("Wallet/Amount")->setText("1500");             // typed while the page is open
        ASSERT_TRUE(wallet.tap("PaymentPage/PageView/Rows/Row1"));  // Pay
        ASSERT_TRUE(wallet.settle([&] {
            return wallet.at("DepositOutcome")->activeSelf() && wallet.text("DepositOutcome/Message") == c.notice;
        })) << wallet.text("DepositOutcome/Message");
        EXPECT_FALSE(wallet.at("PaymentPage")->activeSelf());
        if (c.credited) {
            // The new balance is a further request after the credit, so it may still be under way
            // when the notice appears. The label is read only once the coin count has changed.
            ASSERT_TRUE(wallet.settle([&] { return wallet.game().coinsCount == coins(250); }));
            EXPECT_EQ(wallet.text("Wallet/Deposited"), "Deposited: 250");
        }
        const auto& sent = server.receivedAll();
        // A lower bound, since the refused case makes four requests and the credited one a fifth
        // for the fresh balance. Index 0 is the balance asked for when the wallet opened.
        ASSERT_GE(sent.size(), 4u);
        EXPECT_EQ(sent[1].target, "/cashfree/pay.php?name=Asha&email=&number=&amount=150");
        EXPECT_EQ(sent[2].body, "session=s1");
        EXPECT_EQ(sent[3].target, "/public/api/add-wallet");
        EXPECT_EQ(sent[3].body, "user_id=12&amount=150") << "the amount the page was opened for";
    }
}

// Cancel posts to the failure path, and that alone must end the payment. With no credit asked for
// there is no server reason to add, so the notice is the bare "Coins not Added". The three
// requests are the balance, the page and the cancelled form.
TEST(WalletScreensTest, TheFailurePageClosesThePaymentWithoutAskingForACredit) {
    LoopbackHttpServer server(
        {balance("100", "0"), kPayPage, LoopbackHttpServer::answer(200, "<h1>Payment cancelled</h1>")});
    Wallet wallet(server);
    ASSERT_TRUE(wallet.open("Menu/Wallet"));
    wallet.field("Wallet/Amount")->setText("150");
    ASSERT_TRUE(wallet.tap("Wallet/Pay"));
    ASSERT_TRUE(wallet.settle([&] { return wallet.at("PaymentPage/PageView/Rows/Row2") != nullptr; }));
    ASSERT_TRUE(wallet.tap("PaymentPage/PageView/Rows/Row2"));  // Cancel
    ASSERT_TRUE(wallet.settle([&] { return wallet.at("DepositOutcome")->activeSelf(); }));
    EXPECT_EQ(wallet.text("DepositOutcome/Message"), "Coins not Added");
    EXPECT_EQ(server.receivedAll().size(), 3u) << "no credit is asked for";
}

// The two balances serve the two screens opened on the way, the wallet and then Redeem; the
// refusal answers the third request, the save.
TEST(WalletScreensTest, PayoutDetailsTheServerRefusesLeaveTheFormUsableWithItsWords) {
    LoopbackHttpServer server({balance("200", "300"), balance("200", "300"),
                               json(R"({"result_push":[{"message":"This number is taken","status":"False"}]})")});
    Wallet wallet(server);
    ASSERT_TRUE(wallet.open("Menu/Wallet"));
    ASSERT_TRUE(wallet.open("Wallet/Redeem"));
    wallet.field("Redeem/PaytmForm/Number")->setText("9876543210");
    ASSERT_TRUE(wallet.tap("Redeem/PaytmForm/Save"));
    ASSERT_TRUE(wallet.settle([&] { return wallet.text("Redeem/PaytmForm/Error") == "This number is taken"; }));
    EXPECT_FALSE(wallet.at("Redeem/Loading")->activeSelf()) << "the refusal ends the wait";
    EXPECT_FALSE(wallet.at("DestinationSaved")->activeSelf());
}

TEST(WalletScreensTest, AWithdrawalSendsTheTypedCodeAndShowsTheServersRefusal) {
    LoopbackHttpServer server({balance("200", "300"), balance("200", "300"),
                               json(R"({"result_push":[{"message":"A code was sent to you","status":"true"}]})"),
                               json(R"({"result_push":[{"message":"Invalid Otp","status":"False"}]})")});
    Wallet wallet(server);
    // With an address already on the account the test can go straight to the amount. Saving one
    // first would be another request and would take the answer meant for the code.
    wallet.device.service<backend::AccountFields>().upiID = "as***@okbank";
    ASSERT_TRUE(wallet.open("Menu/Wallet"));
    ASSERT_TRUE(wallet.open("Wallet/Redeem"));
    EXPECT_EQ(wallet.game().winAmount, coins(300)) << "what may be withdrawn is the server's winnings";
    EXPECT_EQ(wallet.text("Redeem/Winnings"), "Winnings you can withdraw: 300");
    auto* redeem = wallet.at("Redeem")->get<shell::RedeemScreen>();
    // Called directly because the popup with its button is not open yet. A request sent here would
    // use up the next canned answer and also break the exact count of four at the end.
    redeem->confirm();  // before any code was asked for: nothing happens
    EXPECT_FALSE(wallet.at("CodePopup")->activeSelf());
    ASSERT_TRUE(wallet.tap("Redeem/UPITab"));
    wallet.field("Redeem/UPIForm/Amount")->setText("150");
    ASSERT_TRUE(wallet.tap("Redeem/UPIForm/Withdraw"));
    // Checked without waiting: the popup opens with the tap itself, and the server's notice fills
    // in later.
    EXPECT_TRUE(wallet.at("CodePopup")->activeSelf());
    ASSERT_TRUE(wallet.settle([&] { return wallet.text("CodePopup/Notice") == "A code was sent to you"; }));
    wallet.field("CodePopup/Code")->setText("123456");
    ASSERT_TRUE(wallet.tap("CodePopup/Confirm"));
    ASSERT_TRUE(wallet.settle([&] { return wallet.text("CodePopup/Notice") == "Invalid Otp"; }));
    EXPECT_TRUE(wallet.at("CodePopup")->activeSelf()) << "the player may type the code again";
    const auto& sent = server.receivedAll();
    // An exact count, unlike in the deposit test: two balances, the code request and one
    // withdrawal, so the early confirm sent nothing.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].target, "/public/api/send-otp");
    EXPECT_EQ(sent[3].target, "/public/api/withdraw");
    EXPECT_EQ(sent[3].body, "user_id=12&amount=150&otp=123456&destination=upi");
}

}  // namespace

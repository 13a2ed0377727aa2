#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WalletFixture.hpp"
#include "server/store/Withdrawals.hpp"

using testing_support::Player;
using testing_support::WalletFixture;

namespace {

class WalletWithdrawalsTest : public WalletFixture {
protected:
    // A player with 500 won, 200 deposited and a saved UPI address.
    Player winner() {
        auto p = player("win");
        creditTo(p, "500", server::Balances::Kind::Winnings);
        creditTo(p, "200", server::Balances::Kind::Deposited);
        EXPECT_EQ(post("/public/api/update-upi", "user_id=" + p.uid + "&upi=janedoe%40okbank", p.token).field("upi"),
                  "ja***@okbank");
        return p;
    }
    testing_support::Reply askCode(const Player& p) {
        return remember(post("/public/api/send-otp", "user_id=" + p.uid, p.token));
    }
    testing_support::Reply withdraw(const Player& p, const std::string& amount, const std::string& code) {
        return remember(
            post("/public/api/withdraw", "user_id=" + p.uid + "&amount=" + amount + "&otp=" + code, p.token));
    }
    testing_support::Reply remember(testing_support::Reply reply) {
        answers.push_back(reply.body);
        return reply;
    }
    std::vector<std::string> answers;
};

TEST_F(WalletWithdrawalsTest, ACodeFromTheOutboxWithdrawsWinningsOnceAndIsInNoAnswerAndNoLog) {
    testing_support::ServerLogCapture log;
    const auto p = winner();
    const auto sent = askCode(p);
    EXPECT_EQ(testing_support::flatValue(sent.body, "status"), "true");
    const auto code = codeInOutbox(p);
    ASSERT_EQ(code.size(), 6u);
    const auto done = withdraw(p, "150", code);
    EXPECT_EQ(testing_support::flatValue(done.body, "message"), "Transaction Successfully");
    EXPECT_EQ(done.field("destination"), "ja***@okbank");
    EXPECT_EQ(balances(p), "200 350 0 = 550");
    // Used: the same code again moves nothing.
    EXPECT_EQ(withdraw(p, "150", code).field("message"), "The code has expired. Ask for a new one");
    EXPECT_EQ(balances(p), "200 350 0 = 550");
    for (const auto& body : answers) EXPECT_EQ(body.find(code), std::string::npos) << body;
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(code), std::string::npos) << line;
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletWithdrawalsTest, WithoutASavedDestinationNothingMovesAndTheCodeStaysGood) {
    auto p = player("nod");
    creditTo(p, "300", server::Balances::Kind::Winnings);
    askCode(p);
    const auto code = codeInOutbox(p);
    EXPECT_EQ(withdraw(p, "100", code).field("message"), "Save a payout destination first");
    EXPECT_EQ(balances(p), "0 300 0 = 300");
    post("/public/api/update-paytm", "user_id=" + p.uid + "&paytm=9876543210", p.token);
    const auto done = withdraw(p, "100", code);
    EXPECT_EQ(done.field("destination"), "******3210") << done.body;
    EXPECT_EQ(balances(p), "0 200 0 = 200");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletWithdrawalsTest, WrongExpiredAndGuessedCodesAndAmountsOutOfBoundsMoveNothing) {
    const auto p = winner();
    askCode(p);
    auto code = codeInOutbox(p);
    const auto wrong = code == "000000" ? std::string("111111") : std::string("000000");
    // Refused before the code is looked at: the code stays good.
    EXPECT_EQ(withdraw(p, "99", code).field("message"), "Minimum Withdrawl Amount is 100");
    EXPECT_EQ(withdraw(p, "501", code).field("message"), "Amount should be less or equal to earned coins");
    EXPECT_EQ(withdraw(p, "100", wrong).field("message"), "Invalid Otp");
    EXPECT_EQ(withdraw(p, "100", "").field("message"), "Invalid Otp");
    // Within the minute no new code is sent.
    EXPECT_EQ(askCode(p).field("status"), "false");
    // Five tries in all: after three more wrong ones the right code is dead too.
    for (int i = 0; i < 3; ++i) withdraw(p, "100", wrong);
    EXPECT_EQ(withdraw(p, "100", code).field("message"), "The code has expired. Ask for a new one");
    // A new code, but ten minutes late.
    now += 61;
    askCode(p);
    code = codeInOutbox(p);
    now += 601;
    EXPECT_EQ(withdraw(p, "100", code).field("message"), "The code has expired. Ask for a new one");
    EXPECT_EQ(balances(p), "200 500 0 = 700");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletWithdrawalsTest, DestinationsAreCheckedAndARefusedPayoutReturnsTheAmount) {
    auto p = player("dee");
    for (const auto& [path, form] : std::vector<std::pair<std::string, std::string>>{
             {"/public/api/update-paytm", "paytm=12345"},
             {"/public/api/update-paytm", "paytm=98765x4321"},
             {"/public/api/update-upi", "upi=nobank"},
             {"/public/api/update-upi", "upi=a%40b"},
             {"/public/api/update-bank", "bank_name=State%20Bank&ifsc_code=SBIN1234567&account=123456789"},
             {"/public/api/update-bank", "bank_name=State%20Bank&ifsc_code=SBIN0001234&account=12ab56789"}})
        EXPECT_EQ(post(path, "user_id=" + p.uid + "&" + form, p.token).field("status"), "False") << form;
    EXPECT_EQ(post("/public/api/update-bank",
                   "user_id=" + p.uid + "&bank_name=State%20Bank&ifsc_code=SBIN0001234&account=123456789012", p.token)
                  .field("account"),
              "********9012");
    EXPECT_EQ(post("/public/api/update-paytm", "user_id=" + p.uid + "&paytm=9876543210", p.token).field("message"),
              "Updated Successfully");
    // The record shows them masked too.
    const auto record = get("/public/api/client_details/my_referral_code=" + p.code, p.token);
    EXPECT_EQ(record.field("paytm"), "******3210");
    EXPECT_EQ(record.field("account"), "********9012");

    creditTo(p, "300", server::Balances::Kind::Winnings);
    post("/public/api/send-otp", "user_id=" + p.uid, p.token);
    const auto done = post("/public/api/withdraw",
                           "user_id=" + p.uid + "&amount=300&otp=" + codeInOutbox(p) + "&destination=bank", p.token);
    ASSERT_EQ(done.field("status"), "True") << done.body;
    EXPECT_EQ(balances(p), "0 0 0 = 0");
    const auto id = std::stoll(done.field("withdrawal_id"));
    {
        server::Store store(operatorOptions());
        server::Withdrawals payouts(store);
        ASSERT_EQ(payouts.list(false).size(), 1u);
        EXPECT_EQ(payouts.list(false)[0].destination, "State Bank SBIN0001234 123456789012");
        EXPECT_EQ(payouts.refuse(id, "account closed"), server::Withdrawals::Decision::Done);
        EXPECT_EQ(payouts.refuse(id, "again"), server::Withdrawals::Decision::AlreadyDecided);
        EXPECT_EQ(payouts.pay(id), server::Withdrawals::Decision::AlreadyDecided);
    }
    EXPECT_EQ(balances(p), "0 300 0 = 300");
    const auto history = post("/public/api/payment-history", "user_id=" + p.uid + "&walletType=3", p.token);
    EXPECT_EQ(history.r0()["description"], "Withdrawal to bank: refused: account closed");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletWithdrawalsTest, APaidPayoutIsDoneAndTheOlderFormNeedsTheCodeToo) {
    const auto p = winner();
    post("/public/api/send-otp", "user_id=" + p.uid, p.token);
    const auto code = codeInOutbox(p);
    const std::string older =
        "/api/withdraw.php?my_referral_code=" + p.code + "&name=Win&mobile=9876543210&amount=100&gameid=6";
    EXPECT_EQ(get(older, p.token).field("message"), "Invalid Otp");
    const auto done = get(older + "&otp=" + code, p.token);
    EXPECT_EQ(testing_support::flatValue(done.body, "message"), "withdrawal amount requested");
    EXPECT_EQ(done.field("destination"), "******3210");
    server::Store store(operatorOptions());
    server::Withdrawals payouts(store);
    EXPECT_EQ(payouts.pay(std::stoll(done.field("withdrawal_id"))), server::Withdrawals::Decision::Done);
    EXPECT_TRUE(payouts.list(false).empty());
    EXPECT_EQ(balances(p), "200 400 0 = 600");
    EXPECT_EQ(get("/public/api/client_details/my_referral_code=" + p.code, p.token).field("withdraw_amount"), "100");
}

}  // namespace

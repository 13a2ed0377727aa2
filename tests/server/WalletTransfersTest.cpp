#include <gtest/gtest.h>

#include "WalletFixture.hpp"

using testing_support::WalletFixture;

namespace {

using WalletTransfersTest = WalletFixture;
using Kind = server::Balances::Kind;

TEST_F(WalletTransfersTest, ATransferMovesExactlyTheAmountFromDepositedThenWinningsAndNeverBonus) {
    const auto ann = player("ann");
    const auto bob = player("bob");
    creditTo(ann, "30", Kind::Deposited);
    creditTo(ann, "20", Kind::Winnings);
    creditTo(ann, "100", Kind::Bonus);
    const auto send = [&](const std::string& to, const std::string& amount) {
        return post("/public/api/amount-transfer", "transfer_to=" + to + "&amount=" + amount + "&user_id=" + ann.uid,
                    ann.token);
    };
    EXPECT_EQ(send(ann.uid, "5").field("message"), "You cannot transfer to yourself");
    EXPECT_EQ(send("999", "5").field("message"), "No such player");
    EXPECT_EQ(send(bob.uid, "0").field("message"), "Invalid amount");
    // Bonus is not transferable: 50 is all that may go.
    EXPECT_EQ(testing_support::flatValue(send(bob.uid, "50.01").body, "message"), "Please Check Your Balance");
    EXPECT_EQ(balances(ann), "30 20 100 = 150");

    const auto sent = send(bob.uid, "40.5");
    EXPECT_EQ(testing_support::flatValue(sent.body, "message"), "Amount Transfer Successfully");
    EXPECT_EQ(balances(ann), "0 9.5 100 = 109.5");
    EXPECT_EQ(balances(bob), "40.5 0 0 = 40.5");
    // The receiver is told through the outbox.
    server::Store store(operatorOptions());
    const auto messages = server::NotificationOutbox(store).list();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().username, "bob");
    EXPECT_EQ(messages.back().text, "ann sent you 40.5 coins.");
    // Another's coins are not the caller's to send.
    EXPECT_EQ(post("/public/api/amount-transfer", "transfer_to=" + ann.uid + "&amount=1&user_id=" + bob.uid, ann.token)
                  .status,
              403);
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletTransfersTest, TheUserSearchShowsOthersByPublicFieldsOnly) {
    const auto ann = player("ann");
    player("annette");
    player("bob");
    const auto found = get("/public/api/user-search?search=ann", ann.token);
    ASSERT_EQ(found.json["result_push"].size(), 1u) << found.body;
    const auto& row = found.json["result_push"][0];
    EXPECT_EQ(row["username"], "annette");
    EXPECT_EQ(row.size(), 3u) << row.dump();  // username, id, ref_code
    EXPECT_TRUE(get("/public/api/user-search?search=%25", ann.token).json["result_push"].empty());
    EXPECT_EQ(get("/public/api/user-search", ann.token).json["result_push"].size(), 2u);
    EXPECT_EQ(get("/public/api/user-search").status, 401);
}

TEST_F(WalletTransfersTest, TheHistoryListsEachKindNewestFirstAPageAtATime) {
    const auto ann = player("ann");
    const auto bob = player("bob");
    const auto history = [&](const char* type, const std::string& page = "1") {
        return post("/public/api/payment-history",
                    std::string("user_id=") + ann.uid + "&walletType=" + type + "&page=" + page, ann.token);
    };
    // Nothing yet: the two-member answer the screen knows.
    EXPECT_EQ(history("1").json["result_push"].size(), 2u);
    EXPECT_EQ(history("1").json["result_push"]["message"], "No Record Found");

    creditTo(ann, "1000", Kind::Winnings);
    for (int i = 0; i < 22; ++i)
        post("/public/api/amount-transfer", "transfer_to=" + bob.uid + "&amount=1&user_id=" + ann.uid, ann.token);
    post("/public/api/update-paytm", "user_id=" + ann.uid + "&paytm=9876543210", ann.token);
    post("/public/api/send-otp", "user_id=" + ann.uid, ann.token);
    post("/public/api/withdraw", "user_id=" + ann.uid + "&amount=100&otp=" + codeInOutbox(ann), ann.token);

    const auto credits = history("1");
    ASSERT_EQ(credits.json["result_push"].size(), 1u);
    EXPECT_EQ(credits.r0()["description"], "Operator: test");
    EXPECT_EQ(credits.r0()["balance"], "winnings 1000");
    const auto debits = history("2");
    ASSERT_EQ(debits.json["result_push"].size(), 20u);
    EXPECT_EQ(debits.json["more"], "True");
    EXPECT_EQ(debits.r0()["transfer_to"], "bob");
    EXPECT_EQ(debits.r0()["description"], "Sent to bob");
    EXPECT_EQ(debits.r0()["walletType"], "2");
    EXPECT_EQ(history("2", "2").json["result_push"].size(), 2u);
    EXPECT_EQ(history("2", "2").json["more"], "False");
    const auto withdrawals = history("3");
    ASSERT_EQ(withdrawals.json["result_push"].size(), 1u);
    EXPECT_EQ(withdrawals.r0()["amount"], "100");
    EXPECT_EQ(withdrawals.r0()["description"], "Withdrawal to paytm: pending");
    // Newest first across the kinds in the older list.
    const auto all = get("/api/transaction_history.php?my_referral_code=" + ann.code, ann.token);
    EXPECT_EQ(all.r0()["status"], "Withdrawal to paytm: pending");
    EXPECT_EQ(post("/public/api/payment-history", "user_id=" + ann.uid + "&walletType=1", bob.token).status, 403);
    EXPECT_EQ(history("4").field("status"), "False");
}

}  // namespace

// The wallet's answers as the server writes them, and the details a player types before they
// are sent: what is read, where a reading stops, and what is refused before it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendSettings.hpp"
#include "backend/WalletClient.hpp"
#include "backend/WithdrawalRules.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

using backend::HistoryKind;
using backend::PayoutDestination;
using backend::WalletClient;
using platform::Money;

// The result has three outcomes to keep apart: rows, an empty list when the server says there are
// none, and no value when the text is not an answer at all.
TEST(WalletClientTest, HistoryRowsReadUntilOneIsIncompleteAndTheServersNoRecordsIsAnEmptyList) {
    const auto rows = WalletClient::readHistory(
        R"({"result_push":[{"txn_id":"7","walletType":"2","amount":"25","description":"Transfer to bina",
            "created_at":"2027-01-05 10:00:00","transfer_to":"bina"},
           {"txn_id":"6","walletType":"2","amount":"10","description":"Entry fee","created_at":"2027-01-04 09:00:00",
            "transfer_to":""},
           {"txn_id":"5","walletType":"2"}],"page":1,"more":"False"})",
        HistoryKind::Debits);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u) << "the incomplete third row ends the list";
    // Rows keep the server's order, with the newer transfer first.
    EXPECT_EQ((*rows)[0].transferTo, "bina");
    EXPECT_EQ((*rows)[1].description, "Entry fee");
    // Exactly two members is a history of two, not the server's "no records".
    const auto none = WalletClient::readHistory(R"({"result_push":{"message":"No Record Found","status":"False"}})",
                                                HistoryKind::Credits);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // Text that is not JSON must not look like an empty history, or a failed request would be
    // shown as having no payments.
    EXPECT_FALSE(WalletClient::readHistory("<html>", HistoryKind::Credits));
}

TEST(WalletClientTest, PlansAndRewardsAreReadAsTheServerListsThem) {
    const auto plans = WalletClient::readPlans(
        R"({"result":[{"amount":"99","coins":"1000"},{"amount":"199","coins":"2500"},{"amount":"2.5","coins":"9"},
                      {"amount":"499","coins":"7000"}]})");
    // Reading stops at 2.5 and does not skip it, so the valid 499 plan after it is lost too and
    // two of the four remain.
    ASSERT_EQ(plans.size(), 2u) << "a plan that is not whole ends the list";
    EXPECT_EQ(plans[1].coins, 2500);

    const auto state = WalletClient::readRewards(
        R"({"result_push":[{"status":"True","daily_claimed_today":"False","daily_day":"3","next_free_spin":"120"}],
            "daily_rewards":["50","500","600","700","800","900","10000"],
            "wheel_sectors":[{"sector":0,"amount":"0"},{"sector":1,"amount":"50"},{"sector":2,"amount":"250"}]})");
    // Asserted first, because the lines below read through the optional.
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->claimedToday);
    EXPECT_EQ(state->dailyDay, 3);
    EXPECT_EQ(state->nextFreeSpin, 120);
    // The last of the seven daily amounts, given as a string in the answer and read as whole
    // coins.
    EXPECT_EQ(state->dailyRewards.back(), Money::coins(10000));
    ASSERT_EQ(state->wheelSectors.size(), 3u);
    EXPECT_EQ(state->wheelSectors[2].amount, Money::coins(250));
    EXPECT_FALSE(WalletClient::readRewards(R"({"result_push":[{"status":"True","daily_day":"9"}]})"))
        << "a day outside the week is refused";

    // A turn that lands on nothing is the server's refusal, never a reward.
    const auto nothing = WalletClient::readDraw(
        R"({"result_push":[{"message":"No reward this time","status":"False","sector":"0","next_free_spin":"86400"}]})");
    // The refusal concerns the reward only: the sector and the wait until the next free spin are
    // still read, so the wheel can stop in the right place.
    EXPECT_FALSE(nothing.reply.accepted);
    EXPECT_EQ(nothing.sector, 0);
    EXPECT_EQ(nothing.nextFreeSpin, 86400);
    const auto paid = WalletClient::readDraw(
        R"({"result_push":[{"message":"Wheel Reward Added Successfully","status":"True","sector":"2","amount":"250",
            "coins":"1250","deposited":"1000","winnings":"0","bonus":"250"}]})");
    EXPECT_TRUE(paid.reply.accepted);
    EXPECT_EQ(paid.amount, Money::coins(250));
    // The balance comes from "coins", not from the amount won: 1000 deposited, 0 winnings and 250
    // bonus make 1250.
    EXPECT_EQ(paid.balance, Money::coins(1250));
}

TEST(WalletClientTest, RefusalsReadTheSameFlatOrAsARecord) {
    // The server wraps this refusal in a list, yet the flat reader must find the message in it as
    // well, so a caller gets the same text from either reader.
    const std::string refusal = R"({"result_push":[{"message":"Invalid Otp","status":"False"}]})";
    for (const auto& reply : {WalletClient::readFlat(refusal, backend::success::withdrawal),
                              WalletClient::readRecord(refusal, backend::success::withdrawal)}) {
        EXPECT_FALSE(reply.accepted);
        EXPECT_EQ(reply.message, "Invalid Otp");
    }
    EXPECT_TRUE(WalletClient::readRecord(R"({"result_push":[{"message":"A code was sent to you","status":"true"}]})",
                                         backend::success::otp)
                    .accepted);
}

TEST(WalletClientTest, PayoutDetailsAreCheckedAsTypedAndShownMasked) {
    using Kind = PayoutDestination::Kind;
    // An empty problem means the details may be sent; otherwise it is the sentence shown to the
    // player.
    struct Case {
        PayoutDestination destination;
        const char* problem;
    };
    // The values after the kind are the Paytm number, UPI address, bank name, IFSC code and
    // account number. Nothing is corrected on the way: a lowercase IFSC code of the right length
    // is refused, not raised to uppercase. A blank code gets a message of its own.
    const std::vector<Case> cases{
        {{Kind::Paytm, "9876543210", "", "", "", ""}, ""},
        {{Kind::Paytm, "98765-4321", "", "", "", ""}, "Type the 10-digit mobile number of your Paytm wallet."},
        {{Kind::Upi, "", "asha.v@okbank", "", "", ""}, ""},
        {{Kind::Upi, "", "asha@ok@bank", "", "", ""}, "Type the UPI address as name@bank."},
        {{Kind::Upi, "", "@okbank", "", "", ""}, "Type the UPI address as name@bank."},
        {{Kind::Bank, "", "", "Pebble Bank", "PBBL0001234", "123456789012"}, ""},
        {{Kind::Bank, "", "", "Pebble Bank", "", "123456789012"}, "Type your bank's IFSC code."},
        {{Kind::Bank, "", "", "Pebble Bank", "pbbl0001234", "123456789012"},
         "The IFSC code is 11 characters, such as SBIN0001234."},
        {{Kind::Bank, "", "", "Pebble Bank", "PBBL0001234", "12ab"}, "The account number is 9 to 18 digits."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.destination.problem(), c.problem) << c.destination.paytm << c.destination.upi << c.destination.ifsc;
    // Twelve digits become eight stars and the last four digits.
    EXPECT_EQ(PayoutDestination::masked("123456789012"), "********9012");
    // With no more than the four visible characters there is nothing to hide, so a short value
    // comes back whole.
    EXPECT_EQ(PayoutDestination::masked("321"), "321");
}

// Only builds the address and the request; nothing is sent, so no server is needed here.
TEST(WalletClientTest, ThePaymentPageCarriesEachValueEncodedSoNoNameAddsAField) {
    const auto settings = backend::BackendSettings::parse("account_url = http://127.0.0.1:9");
    // Left as typed, "&amount=1" in the name would add a second amount to the query. Encoded, &
    // becomes %26 and = becomes %3D, so it stays part of the name and the real amount is 150.
    EXPECT_EQ(WalletClient::paymentPage(settings, "Asha Verma&amount=1", "a@b.example", "98765", "150"),
              "http://127.0.0.1:9/cashfree/pay.php?name=Asha%20Verma%26amount%3D1&email=a%40b.example&number=98765"
              "&amount=150");
    const auto withdraw = WalletClient::withdrawWithCode(settings, "12", "150", "004211", PayoutDestination::Kind::Upi);
    // The code is kept as text, so the leading zeros of 004211 survive.
    EXPECT_EQ(withdraw->formBody(), "user_id=12&amount=150&otp=004211&destination=upi");
}

TEST(WalletClientTest, AWithdrawalIsAtLeastTheMinimumAndAtMostTheWinnings) {
    using R = backend::WithdrawalRules::Refusal;
    // Both limits belong to the allowed range: with 100 and 500, the amounts 99 and 501 are the
    // nearest ones refused.
    const Money min = Money::coins(100), won = Money::coins(500);
    // A zero is reported as not an amount, not as below the minimum, and so is 12.5, because only
    // whole amounts count.
    const std::vector<std::pair<std::string, R>> cases{
        {"", R::Blank},   {"abc", R::NotAnAmount}, {"0", R::NotAnAmount},     {"99", R::BelowMinimum},
        {"100", R::None}, {"500", R::None},        {"501", R::AboveWinnings}, {"12.5", R::NotAnAmount}};
    for (const auto& [typed, refusal] : cases)
        EXPECT_EQ(backend::WithdrawalRules::check(typed, won, min), refusal) << typed;
    // 150 is above the minimum and also above winnings of nothing, but a player who has won
    // nothing is told that instead of being told the amount is too high.
    EXPECT_EQ(backend::WithdrawalRules::check("150", Money{}, min), R::NoWinnings);
}

}  // namespace

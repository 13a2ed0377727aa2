// The operator's wallet commands, run as the program they are on the server's data folder.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.hpp"
#include "WalletFixture.hpp"

namespace {

class WalletCommandsTest : public testing_support::WalletFixture {
protected:
    // The arguments join the command line as they are, so a caller quotes a value with spaces
    // itself, as the refusal's reason below does.
    testing_support::ProgramRun server(const std::string& arguments) {
        return testing_support::runProgram(std::string(PEBBLE_SERVER_PROGRAM) + " --data-dir '" + dataDir().string() +
                                           "' " + arguments);
    }
};

TEST_F(WalletCommandsTest, CreditNamesItsBalanceAndPayoutsAreListedPaidOrRefused) {
    const auto ann = player("ann");
    EXPECT_EQ(server("credit ann 25 gift --balance bonus").output,
              "ann now has 25 coins (deposited 0, winnings 0, bonus 25)\n");
    // An unknown balance name ends with status 2. The next command is well formed but would take
    // the bonus from 25 to -5, and ends with 1.
    EXPECT_EQ(server("credit ann 5 gift --balance jackpot").status, 2);
    EXPECT_EQ(server("credit ann -30 fix --balance bonus").status, 1);
    ASSERT_EQ(server("credit ann 400 prize --balance winnings").status, 0);
    // Only the two accepted credits count: 400 winnings and 25 bonus make 425.
    EXPECT_EQ(balances(ann), "0 400 25 = 425");

    // The payout address and the code must both be in place before the withdrawal is asked for;
    // %40 is the @ of the address.
    post("/public/api/update-upi", "user_id=" + ann.uid + "&upi=ann.lee%40okbank", ann.token);
    post("/public/api/send-otp", "user_id=" + ann.uid, ann.token);
    const auto outbox = server("outbox list").output;
    const auto code = codeInOutbox(ann);
    EXPECT_NE(outbox.find("to ann (555): Your Pebblecourt withdrawal code is " + code), std::string::npos) << outbox;
    const auto done = post("/public/api/withdraw", "user_id=" + ann.uid + "&amount=150&otp=" + code, ann.token);
    ASSERT_EQ(done.field("status"), "True") << done.body;
    const auto id = done.field("withdrawal_id");
    const auto pending = server("payouts list").output;
    EXPECT_NE(pending.find(id + "  "), std::string::npos);
    EXPECT_NE(pending.find("ann  150 coins  upi  ann.lee@okbank"), std::string::npos) << pending;
    EXPECT_EQ(server("payouts refuse " + id + " 'the name does not match'").status, 0);
    // A refused payout is settled, so it can no longer be paid; 999 names no payout at all. Both
    // end with status 1.
    EXPECT_EQ(server("payouts pay " + id).status, 1);
    EXPECT_EQ(server("payouts pay 999").status, 1);
    // Without --all the list holds only what still waits, and the single payout has been refused.
    EXPECT_EQ(server("payouts list").output, "");
    EXPECT_NE(server("payouts list --all").output.find("refused: the name does not match"), std::string::npos);
    // The refusal gave the 150 coins back to the winnings they came from: 400 - 150 + 150 = 400,
    // with the bonus untouched.
    EXPECT_EQ(balances(ann), "0 400 25 = 425");
    EXPECT_EQ(server("check").status, 0);
}

TEST_F(WalletCommandsTest, PlansAndMessagesAreTheOperators) {
    const auto ann = player("ann");
    // Number 4 follows the three plans the store starts with, which is why three are left after
    // the removal below.
    EXPECT_EQ(server("plans add --amount 20 --coins 2100").output, "added coin plan 4\n");
    EXPECT_EQ(server("plans add --amount 0 --coins 5").status, 1);
    EXPECT_NE(server("plans list").output.find("20       2100"), std::string::npos);
    get("/api/request_coins.php?my_referral_code=" + ann.code + "&request_amount=20&game_name=6", ann.token);
    // The request named only the price, 20; the 2100 coins come from the plan added above, so the
    // plan must exist before the request.
    EXPECT_NE(server("plans requests").output.find("ann  20 for 2100 coins"), std::string::npos);
    EXPECT_EQ(server("plans remove 4").status, 0);
    // The plan is already gone, so a second removal fails rather than passing silently.
    EXPECT_EQ(server("plans remove 4").status, 1);
    EXPECT_EQ(get("/api/client_plan.php").json["result"].size(), 3u);
    post("/public/api/reach-us", "name=Ann&query=Where%20is%20my%20payout%3F", ann.token);
    EXPECT_NE(server("messages list").output.find("ann (Ann): Where is my payout?"), std::string::npos);
}

}  // namespace

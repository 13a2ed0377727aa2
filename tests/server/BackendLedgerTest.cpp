/*
 * Checks the money side on three levels: the table list as clients get it over HTTP, the ledger
 * and table plans through a second store, and the conversion between decimal text and whole units.
 * Amounts in code count hundredths, so "12.5" is 1250. The second store opens the database the
 * running service uses, which is why a plan added through one shows up in the answers of the
 * other.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BackendFixture.hpp"
#include "platform/money/MinorUnits.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/SchemaMigrations.hpp"
#include "server/store/TablePlans.hpp"

using testing_support::BackendFixture;

namespace {

using BackendLedgerTest = BackendFixture;

TEST_F(BackendLedgerTest, BettingListsEveryTableWithTheTrailingSpaceKey) {
    const auto reply = get("/public/api/betting");
    ASSERT_TRUE(reply.json["result_push"].is_array());
    ASSERT_FALSE(reply.json["result_push"].empty());
    std::set<std::string> types;
    for (const auto& table : reply.json["result_push"]) {
        // Exactly four keys, so together with the checks below no extra spelling, such as one
        // without the trailing space, can slip in.
        ASSERT_EQ(table.size(), 4u) << table.dump();
        EXPECT_TRUE(table.contains("table_id"));
        EXPECT_TRUE(table.contains("winning amount"));
        EXPECT_TRUE(table.contains("betting value ")) << table.dump();
        types.insert(table["betting type"].get<std::string>());
    }
    EXPECT_EQ(types, (std::set<std::string>{"2", "4"}));
    // Relies on the plans a fresh database starts with, and on their order.
    EXPECT_EQ(reply.r0()["table_id"], "1");
    EXPECT_EQ(reply.r0()["betting value "], "10");
    EXPECT_EQ(reply.r0()["winning amount"], "18");
}

TEST_F(BackendLedgerTest, CheckFindsABalanceThatDisagreesWithTheLedger) {
    newPlayer("max");
    credit("max", "5");
    server::Store store(operatorOptions());
    // Changes the balance behind the ledger's back: the credit of "5" recorded 500 units, the
    // column now says 501, and check has to report both numbers.
    store.db().execute("UPDATE users SET deposited = deposited + 1 WHERE username = 'max'");
    const auto found = server::Ledger(store).check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].username, "max");
    EXPECT_EQ(found[0].stored, 501);
    EXPECT_EQ(found[0].fromLedger, 500);
    // Opening a store on a fresh folder must have brought the schema up to the newest version.
    EXPECT_EQ(server::SchemaMigrations::currentVersion(store.db()), server::SchemaMigrations::latestVersion());
}

// A fee spends what was given first and what may be withdrawn last; its refund puts each share
// back, so coins staked from winnings may be withdrawn again.
TEST_F(BackendLedgerTest, AFeeTakesBonusFirstAndItsRefundGoesBackWhereItCameFrom) {
    newPlayer("fay");
    server::Store store(operatorOptions());
    server::Ledger ledger(store);
    const auto user = server::Accounts(store).byUsername("fay")->id;
    using Kind = server::Balances::Kind;
    ledger.operatorCredit(user, 500, "", Kind::Bonus);
    ledger.operatorCredit(user, 300, "", Kind::Deposited);
    ledger.operatorCredit(user, 2000, "", Kind::Winnings);
    // The 1000 are made up of all 500 bonus, all 300 deposited and 200 of the 2000 winnings, which
    // leaves 1800 winnings.
    const auto fee = ledger.payPrivateFee(user, 1000, {"room", "m1", "p1", ""});
    ASSERT_EQ(fee.outcome, server::Ledger::Outcome::Done);
    EXPECT_EQ(fee.balances, (server::Balances{0, 1800, 0}));
    const auto paid = ledger.feeOf("m1", "p1");
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(ledger.returnFee(*paid, "draw refund").balances, (server::Balances{300, 2000, 500}));
    // The first refund settled the fee, so a repeated one finds nothing to return and cannot pay
    // twice.
    EXPECT_EQ(ledger.returnFee(*paid, "again").outcome, server::Ledger::Outcome::NoUnsettledFee);
    // A debit of one balance needs that balance, whatever the others hold.
    EXPECT_EQ(ledger.operatorCredit(user, -600, "", Kind::Bonus).outcome, server::Ledger::Outcome::InsufficientBalance);
    EXPECT_TRUE(ledger.check().empty());
}

TEST_F(BackendLedgerTest, OperatorsChangeTablePlansWithinTheirRules) {
    server::Store store(operatorOptions());
    server::TablePlans plans(store);
    // Later counts are compared with this one, so the test does not depend on how many plans a new
    // database holds.
    const auto before = plans.list().size();
    // One rule is broken at a time: three players, a stake of zero, a negative win.
    EXPECT_FALSE(plans.add(3, 1000, 1800).has_value());
    EXPECT_FALSE(plans.add(2, 0, 1800).has_value());
    EXPECT_FALSE(plans.add(4, 1000, -1).has_value());
    const auto id = plans.add(4, 20000, 72000);
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(plans.set(*id, 30000, 108000));
    EXPECT_FALSE(plans.set(*id, 0, 108000));
    EXPECT_FALSE(plans.set(9999, 100, 100));
    EXPECT_EQ(plans.find(*id)->winning, 108000);
    // The running service lists the new plan without a restart.
    EXPECT_EQ(get("/public/api/betting").json["result_push"].size(), before + 1);
    EXPECT_TRUE(plans.remove(*id));
    EXPECT_FALSE(plans.remove(*id));
    EXPECT_EQ(plans.list().size(), before);
}

TEST(MinorUnitsTest, ParsesDecimalTextWithoutFloats) {
    // Zeros past the second decimal are harmless, so "7.100" is 710, but "1.234" would need
    // rounding and is refused. The thirteen nines are refused although their hundredths would fit
    // in 64 bits, so the limit lies below overflow.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"12.5", 1250},
        {"10", 1000},
        {"0.05", 5},
        {"3.50", 350},
        {"7.100", 710},
        {"-2", -200},
        {"0", 0},
        {"1.234", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"12,5", std::nullopt},
        {" 1", std::nullopt},
        {"-", std::nullopt},
        {"9999999999999", std::nullopt},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(platform::MinorUnits::parse(text), units) << '"' << text << '"';
    EXPECT_EQ(platform::MinorUnits::parseWhole("7"), 700);
    // parseWhole accepts no decimal point, not even before a zero.
    EXPECT_EQ(platform::MinorUnits::parseWhole("7.0"), std::nullopt);
}

TEST(MinorUnitsTest, FormatsTheShortestDecimal) {
    // Trailing zeros are dropped, so 1250 gives "12.5". The case of -5 guards the sign: its whole
    // part is 0, which carries no minus of its own.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {1250, "12.5"}, {1000, "10"}, {5, "0.05"}, {0, "0"}, {-350, "-3.5"}, {-5, "-0.05"}, {123456, "1234.56"}};
    for (const auto& [units, text] : cases) EXPECT_EQ(platform::MinorUnits::format(units), text) << units;
}

}  // namespace

/*
 * Follows coins through the ledger: a fee is paid at a table, a result is recorded for the match,
 * and the player then claims a winning or a draw refund over HTTP. The order matters, because
 * recording a result ties it to fees already paid, and a fee paid later stays free for the next
 * match. Results and table plans go in through a direct store, while balances are mostly read back
 * from the service as the game sees them. Many tests end by checking that balances still agree
 * with the ledger. The last two tests cover the conversion between decimal text and minor units.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BackendFixture.hpp"
#include "platform/money/MinorUnits.hpp"
#include "server/players/MatchResults.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/SchemaMigrations.hpp"
#include "server/store/TablePlans.hpp"

using testing_support::BackendFixture;
using testing_support::flatValue;
using testing_support::Reply;

namespace {

class BackendLedgerTest : public BackendFixture {
protected:
    // The amount is sent as text exactly as given, so a test can also send malformed ones.
    Reply fee(const Reply& player, const std::string& amount, const std::string& table) {
        return post("/public/api/deduction",
                    "user_id=" + player.field("uid") + "&amount=" + amount + "&table_id=" + table,
                    player.field("token"));
    }
    // Without a match the form carries no match_id at all, and the backend has to find a win that
    // fits the table.
    Reply winning(const Reply& player, const std::string& amount, const std::string& table,
                  const std::string& match = "") {
        return post("/public/api/winning",
                    "user_id=" + player.field("uid") + "&amount=" + amount + "&table_id=" + table + "&key=k1" +
                        (match.empty() ? "" : "&match_id=" + match),
                    player.field("token"));
    }
    // The player's game-backend identity, linked to his account as his phone links it.
    std::string gamePlayer(const Reply& player) {
        // The device id comes from the account's uid, so a second call for the same player logs in
        // with the same device. Tests do call this again for one player, and linking must then
        // answer True once more.
        const auto login =
            post("/gamebackend/login", "title_id=10001&custom_id=device-" + player.field("uid") + "&create=true");
        // The two proofs go different ways: the game session's ticket in the Authorization header,
        // the account's token in the form.
        const auto link = post("/gamebackend/link-account", "account_token=" + player.field("token"),
                               login.json.value("session_ticket", ""));
        EXPECT_EQ(link.json.value("status", ""), "True") << link.body;
        return login.json.value("player_id", "");
    }
    // A match the room service saw, with each seat's placing; the seats' fees paid so far pay for it.
    void recordResult(const std::vector<server::MatchResults::Seat>& seats, bool draw = false) {
        // The counter is raised before use, so the first result of a test is match-1 and the next
        // match-2; tests that name a match rely on this. Pay the fees first, or the result finds
        // none to tie.
        const server::MatchResults::Result result{"table", "match-" + std::to_string(++matches_), draw, seats};
        server::Store store(operatorOptions());
        testing_support::recordAsTheRooms(store, result);
    }
    // The opponent's id is linked to no account, so it brings no fee and can claim nothing.
    void recordWin(const Reply& player) { recordResult({{gamePlayer(player), 1}, {"FFFFFFFFFFFFFFFF", 2}}); }
    void recordDraw(const std::vector<std::string>& players) {
        std::vector<server::MatchResults::Seat> seats;
        // Placing 0 means not placed, and true marks a seat still racing when the game stopped,
        // which is what earns a refund.
        for (const auto& id : players) seats.push_back({id, 0, true});
        recordResult(seats, true);
    }
    int matches_ = 0;

    // The optional token replaces the player's own, so a test can ask for one player's refund in
    // the name of another.
    Reply drawRefund(const Reply& player, const std::string& table, const std::string& token = "") {
        return post("/public/api/draw-refund", "user_id=" + player.field("uid") + "&table_id=" + table,
                    token.empty() ? player.field("token") : token);
    }
    // Read through the service rather than the store, so it shows what the game would show.
    std::string balance(const Reply& player) {
        return get("/public/api/client_details/my_referral_code=" + player.field("my_referral_code"),
                   player.field("token"))
            .field("coins");
    }
};

TEST_F(BackendLedgerTest, BettingListsEveryTableWithTheTrailingSpaceKey) {
    const auto reply = get("/public/api/betting");
    ASSERT_TRUE(reply.json["result_push"].is_array());
    ASSERT_FALSE(reply.json["result_push"].empty());
    std::set<std::string> types;
    for (const auto& table : reply.json["result_push"]) {
        // Exactly four keys: a new one added to the answer fails here.
        ASSERT_EQ(table.size(), 4u) << table.dump();
        EXPECT_TRUE(table.contains("table_id"));
        EXPECT_TRUE(table.contains("winning amount"));
        EXPECT_TRUE(table.contains("betting value ")) << table.dump();
        types.insert(table["betting type"].get<std::string>());
    }
    // Both table sizes must be offered, and no others.
    EXPECT_EQ(types, (std::set<std::string>{"2", "4"}));
    // Many tests below count on table 1 costing 10 and paying 18.
    EXPECT_EQ(reply.r0()["table_id"], "1");
    EXPECT_EQ(reply.r0()["betting value "], "10");
    EXPECT_EQ(reply.r0()["winning amount"], "18");
}

TEST_F(BackendLedgerTest, AWinningSettlesOnePaidFeeOnceUpToTheTablesAmount) {
    const auto ivy = newPlayer("ivy");
    credit("ivy", "100");

    // No fee paid at table 1 yet: nothing to win there.
    EXPECT_EQ(winning(ivy, "18", "1").field("status"), "False");

    // The fee leaves the balance at once: 100 less 10 is 90.
    const auto paid = fee(ivy, "10", "1");
    EXPECT_EQ(paid.field("status"), "True");
    EXPECT_EQ(paid.field("coins"), "90");

    // The claim is capped at the table's winning amount of 18.
    recordWin(ivy);
    const auto won = winning(ivy, "50", "1");
    EXPECT_EQ(won.field("status"), "True");
    EXPECT_EQ(won.field("amount"), "18");
    // 90 plus the capped 18, not the 50 that was asked for.
    EXPECT_EQ(balance(ivy), "108");

    const auto again = winning(ivy, "18", "1");
    EXPECT_EQ(again.field("status"), "False");
    EXPECT_EQ(again.field("message"), "No recorded win to claim");
    // This second win is recorded while no free fee is left, so it is tied to nothing and pays
    // nothing.
    recordWin(ivy);
    EXPECT_EQ(winning(ivy, "18", "1").field("message"), "No recorded win to claim") << "no fee paid for that match";
    EXPECT_EQ(winning(ivy, "45", "2").field("status"), "False");  // the fee was for table 1
    EXPECT_EQ(balance(ivy), "108");

    const auto record =
        get("/public/api/client_details/my_referral_code=" + ivy.field("my_referral_code"), ivy.field("token"));
    EXPECT_EQ(record.field("games_won"), "1");
    EXPECT_EQ(record.field("cash_won"), "18");
    const auto stats =
        get("/api/client_details.php?my_referral_code=" + ivy.field("my_referral_code"), ivy.field("token"));
    // The game reads this one as flat text with its opening brackets kept.
    EXPECT_EQ(flatValue(stats.body, "status"), "True");
    // Two wins were recorded but one fee was paid, and the statistics show one game.
    EXPECT_EQ(flatValue(stats.body, "game_played_count"), "1");
    EXPECT_EQ(flatValue(stats.body, "two_player_count"), "1");
    EXPECT_EQ(flatValue(stats.body, "four_player_count"), "0");
    EXPECT_EQ(differences(), 0u);
}

// The plan may change between paying and claiming; the player still gets what the table promised
// when he paid.
TEST_F(BackendLedgerTest, AWinningIsCappedByTheTableAsItWasWhenTheFeeWasPaid) {
    const auto una = newPlayer("una");
    credit("una", "100");
    std::string raised, removed;
    {
        server::Store store(operatorOptions());
        server::TablePlans plans(store);
        // Amounts here are minor units: 1000 is a fee of 10 coins, and 1800 and 3600 are winnings
        // of 18 and 36.
        raised = std::to_string(*plans.add(2, 1000, 1800));
        removed = std::to_string(*plans.add(4, 1000, 3600));
    }
    ASSERT_EQ(fee(una, "10", raised).field("status"), "True");
    ASSERT_EQ(fee(una, "10", removed).field("status"), "True");
    {
        server::Store store(operatorOptions());
        server::TablePlans plans(store);
        // The first table now pays 900 and the second is gone, yet neither change may reach the
        // fees already paid.
        ASSERT_TRUE(plans.set(std::stoll(raised), 1000, 90000));
        ASSERT_TRUE(plans.remove(std::stoll(removed)));
    }
    // The answer tells what was paid, not what was asked.
    recordWin(una);
    // Two results for two fees: the first is tied to the older fee, at the raised table, and the
    // second to the fee at the removed one.
    recordWin(una);
    const auto capped = winning(una, "900", raised);
    EXPECT_EQ(capped.field("status"), "True");
    EXPECT_EQ(capped.field("amount"), "18");
    // 100 less two fees of 10, plus 18.
    EXPECT_EQ(capped.field("coins"), "98");
    const auto afterRemoval = winning(una, "36", removed);
    EXPECT_EQ(afterRemoval.field("status"), "True") << afterRemoval.body;
    EXPECT_EQ(afterRemoval.field("amount"), "36");
    const auto stats =
        get("/api/client_details.php?my_referral_code=" + una.field("my_referral_code"), una.field("token"));
    EXPECT_EQ(flatValue(stats.body, "two_player_count"), "1");
    EXPECT_EQ(flatValue(stats.body, "four_player_count"), "1");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendLedgerTest, ADrawRefundsTheCallersOwnFeeOnceAndSettlesIt) {
    const auto ada = newPlayer("ada");
    const auto bo = newPlayer("bob");
    credit("ada", "100");
    credit("bob", "100");

    const auto adaPlayer = gamePlayer(ada);
    const auto boPlayer = gamePlayer(bo);
    // Recorded before any fee, so it stays without one: the fee paid next does not make this draw
    // refundable.
    recordDraw({adaPlayer});
    EXPECT_EQ(drawRefund(ada, "1").field("message"), "No recorded draw to refund") << "no fee paid for that match";
    ASSERT_EQ(fee(ada, "10", "1").field("coins"), "90");
    ASSERT_EQ(fee(bo, "10", "1").field("coins"), "90");
    // Both fees are free at this point, so each player's own fee is tied to this one match.
    recordDraw({adaPlayer, boPlayer});
    // Neither a stranger's token nor none at all returns ada's fee.
    EXPECT_EQ(drawRefund(ada, "1", bo.field("token")).status, 403);
    // Without a token the answer is 401; with another player's token, as above, it is 403.
    EXPECT_EQ(post("/public/api/draw-refund", "user_id=" + ada.field("uid") + "&table_id=1").status, 401);
    EXPECT_EQ(drawRefund(ada, "2").field("status"), "False") << "the fee was paid at table 1";

    const auto refunded = drawRefund(ada, "1");
    EXPECT_EQ(refunded.field("status"), "True") << refunded.body;
    EXPECT_EQ(refunded.field("amount"), "10");
    EXPECT_EQ(refunded.field("coins"), "100");
    const auto again = drawRefund(ada, "1");
    EXPECT_EQ(again.field("status"), "False");
    EXPECT_EQ(again.field("message"), "No recorded draw to refund");
    // The refund settled the fee, so it cannot be used a second time as the stake of a win.
    EXPECT_EQ(winning(ada, "18", "1").field("status"), "False") << "a refunded fee wins nothing";
    EXPECT_EQ(balance(ada), "100");
    EXPECT_EQ(balance(bo), "90") << "bob's fee waits for his own phone";
    EXPECT_EQ(drawRefund(bo, "1").field("coins"), "100");

    // A private room's fee comes back the same way.
    const auto priv = post("/public/api/private-deduction", "user_id=" + ada.field("uid") + "&amount=7&table_id=room9",
                           ada.field("token"));
    // The full refund brought ada back to 100, and the room's fee of 7 leaves 93.
    ASSERT_EQ(priv.field("coins"), "93");
    recordDraw({adaPlayer});
    EXPECT_EQ(drawRefund(ada, "room9").field("coins"), "100");
    EXPECT_EQ(drawRefund(ada, "room9").field("status"), "False");

    server::Store store(operatorOptions());
    auto rows = store.db().prepare(
        "SELECT COUNT(*) FROM ledger WHERE kind = 'refund' AND reason = 'draw refund' "
        "AND settles IS NOT NULL");
    ASSERT_TRUE(rows.step());
    // Ada at table 1, bob at table 1 and ada in room9; the refused attempts must not leave rows.
    EXPECT_EQ(rows.integer(0), 3) << "a ledger row per refunded seat";
    const auto record =
        get("/public/api/client_details/my_referral_code=" + ada.field("my_referral_code"), ada.field("token"));
    EXPECT_EQ(record.field("games_won"), "0") << "a draw is no win";
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendLedgerTest, OnlyADrawTheRoomServiceRecordedReturnsAFee) {
    const auto cy = newPlayer("cyd");
    const auto dan = newPlayer("dan");
    credit("cyd", "100");
    credit("dan", "100");
    ASSERT_EQ(fee(cy, "10", "1").field("coins"), "90");
    ASSERT_EQ(fee(dan, "10", "1").field("coins"), "90");
    // Both fees are tied to this match, with dan first and cyd second.
    recordResult({{gamePlayer(dan), 1}, {gamePlayer(cy), 2}});

    // The loser's fee stays lost, and a draw recorded without him returns nothing to him.
    const auto lost = drawRefund(cy, "1");
    EXPECT_EQ(lost.field("status"), "False");
    EXPECT_EQ(lost.field("message"), "No recorded draw to refund");
    // Neither id belongs to an account, so this draw touches no fee, and cyd's stays tied to the
    // match he lost.
    recordDraw({"FFFFFFFFFFFFFFFF", "EEEEEEEEEEEEEEEE"});
    EXPECT_EQ(drawRefund(cy, "1").field("message"), "No recorded draw to refund");
    EXPECT_EQ(balance(cy), "90");
    EXPECT_EQ(differences(), 0u);
}

// Four seats: eve finished first, gus left, then the board froze with fay and a computer still racing.
TEST_F(BackendLedgerTest, InADrawOnlyTheSeatsStillRacingHaveTheirFeeBack) {
    const auto eve = newPlayer("eve");
    const auto fay = newPlayer("fay");
    const auto gus = newPlayer("gus");
    for (const auto* name : {"eve", "fay", "gus"}) credit(name, "100");
    for (const auto* player : {&eve, &fay, &gus}) ASSERT_EQ(fee(*player, "10", "1").field("coins"), "90");
    // Gus and fay both have placing 0; only the racing flag tells the leaver from the one whose
    // game was cut short.
    recordResult(
        {{gamePlayer(eve), 1}, {gamePlayer(fay), 0, true}, {gamePlayer(gus), 0}, {"FFFFFFFFFFFFFFFF", 0, true}}, true);
    EXPECT_EQ(drawRefund(eve, "1").field("message"), "No recorded draw to refund");
    // A seat that finished first is paid its winning even though the match as a whole is marked a
    // draw.
    EXPECT_EQ(winning(eve, "18", "1").field("status"), "True");
    EXPECT_EQ(drawRefund(fay, "1").field("coins"), "100");
    EXPECT_EQ(drawRefund(gus, "1").field("message"), "No recorded draw to refund") << "a leaver's fee is lost";
    EXPECT_EQ(balance(gus), "90");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendLedgerTest, FeesNeedTheBalanceTheListedAmountAndTheOwnAccount) {
    const auto jo = newPlayer("joe");
    const auto kim = newPlayer("kim");
    // Enough for table 1 but not for the 25 of table 2, so the first case fails on the balance
    // alone.
    credit("joe", "15");
    struct Case {
        std::string amount, table;
        int status;
        std::string message;
    };
    // Table 26x must not be read as 26, and 1e1 must not be read as 10, which a floating-point
    // parser would do.
    const std::vector<Case> cases{
        {"25", "2", 200, "Please Check Your Balance"},
        {"11", "1", 200, "Amount does not match the table"},
        {"10", "99", 200, "No such table"},
        {"10", "26x", 200, "No such table"},
        {"ten", "1", 200, "Invalid amount"},
        {"1e1", "1", 200, "Invalid amount"},
        {"-10", "1", 200, "Invalid amount"},
    };
    for (const auto& c : cases) {
        const auto reply = fee(jo, c.amount, c.table);
        EXPECT_EQ(reply.status, c.status) << c.amount << " at " << c.table;
        EXPECT_EQ(reply.field("status"), "False") << c.amount << " at " << c.table;
        EXPECT_EQ(reply.field("message"), c.message) << c.amount << " at " << c.table;
    }
    // Someone else's token, or none, moves nothing.
    EXPECT_EQ(post("/public/api/deduction", "user_id=" + jo.field("uid") + "&amount=10&table_id=1", kim.field("token"))
                  .status,
              403);
    EXPECT_EQ(post("/public/api/deduction", "user_id=" + jo.field("uid") + "&amount=10&table_id=1").status, 401);
    // Nine refused requests and not one coin moved.
    EXPECT_EQ(balance(jo), "15");
    EXPECT_EQ(differences(), 0u);
}

// A phone's word is not enough: only the player a recorded result places first is paid, once.
TEST_F(BackendLedgerTest, AWinningNeedsARecordedWinOfTheClaimantAndPaysItOnce) {
    const auto winner = newPlayer("wyn");
    const auto loser = newPlayer("lou");
    const auto stranger = newPlayer("sam");
    for (const char* name : {"wyn", "lou", "sam"}) credit(name, "100");
    // All three pay before the result is recorded, so a refusal below is not for want of a fee.
    for (const auto* p : {&winner, &loser, &stranger}) EXPECT_EQ(fee(*p, "10", "1").field("status"), "True");

    EXPECT_EQ(winning(winner, "18", "1").field("message"), "No recorded win to claim") << "no result yet";
    // Sam is not among the seats, so his fee stays free and he has no win to show for it.
    recordResult({{gamePlayer(winner), 1}, {gamePlayer(loser), 2}});
    EXPECT_EQ(winning(loser, "18", "1").field("message"), "No recorded win to claim") << "the loser";
    EXPECT_EQ(winning(stranger, "18", "1").field("message"), "No recorded win to claim") << "not in the match";
    EXPECT_EQ(winning(winner, "18", "1").field("status"), "True");
    // A new fee does not bring the old win back: it is tied to no match until another result is
    // recorded.
    EXPECT_EQ(fee(winner, "10", "1").field("status"), "True");
    EXPECT_EQ(winning(winner, "18", "1").field("message"), "No recorded win to claim") << "the same match twice";
    // 100 less 10, plus 18, less the second fee of 10.
    EXPECT_EQ(balance(winner), "98");
    EXPECT_EQ(balance(loser), "90");

    // Only the account's own session links it.
    const auto login = post("/gamebackend/login", "title_id=10001&custom_id=thief&create=true");
    // The game session is real but the account token is not, so no link is made.
    EXPECT_EQ(post("/gamebackend/link-account", "account_token=forged", login.json.value("session_ticket", ""))
                  .json.value("status", ""),
              "False");
    EXPECT_EQ(differences(), 0u);
}

// A win of a cheap match once paid the dearest table at which the winner had an unsettled
// fee, the fee of a match he had lost: a fee now pays only for its own match.
TEST_F(BackendLedgerTest, AWinSettlesOnlyTheFeeOfItsOwnMatch) {
    const auto tia = newPlayer("tia");
    const auto rex = newPlayer("rex");
    credit("tia", "200");
    std::string dear;
    {
        server::Store store(operatorOptions());
        // A fee of 100 coins and a winning of 180, against 10 and 18 at table 1, so a mix-up of
        // the two would be plain in the balance.
        dear = std::to_string(*server::TablePlans(store).add(2, 10000, 18000));
    }
    const auto tiaPlayer = gamePlayer(tia);
    ASSERT_EQ(fee(tia, "100", dear).field("status"), "True");
    // The only fee so far is the dear one, so it is tied to this lost match. Paying at table 1
    // before this line would leave two free fees here.
    recordResult({{tiaPlayer, 2}, {gamePlayer(rex), 1}});  // match-1: lost at the dear table
    ASSERT_EQ(fee(tia, "10", "1").field("status"), "True");
    recordResult({{tiaPlayer, 1}, {"FFFFFFFFFFFFFFFF", 2}});  // match-2: won at table 1

    // She has a win on record and a fee at this table, but they belong to different matches.
    EXPECT_EQ(winning(tia, "180", dear).field("message"), "No recorded win to claim") << "the lost match's fee";
    EXPECT_EQ(winning(tia, "18", "1", "match-1").field("message"), "No recorded win to claim") << "not her win";
    EXPECT_EQ(winning(tia, "18", "1", "match-9").field("message"), "No recorded win to claim") << "no such match";
    // Naming the match picks that win, and its own fee was paid at table 1, so 18 is due.
    const auto won = winning(tia, "18", "1", "match-2");
    EXPECT_EQ(won.field("status"), "True") << won.body;
    // 200 less the fees of 100 and 10, plus 18; the dear fee stays lost.
    EXPECT_EQ(won.field("coins"), "108");
    EXPECT_EQ(winning(tia, "18", "1", "match-2").field("message"), "No recorded win to claim") << "claimed once";
    EXPECT_EQ(differences(), 0u);
}

// A private room has no listed winning, so the cap comes from its fees: two of 10 make a pot of
// 20, less a tenth is 18.
TEST_F(BackendLedgerTest, APrivateRoomsWinnerIsPaidAtMostItsPotLessTheHousesTenth) {
    const auto pia = newPlayer("pia");
    const auto quy = newPlayer("quy");
    credit("pia", "100");
    credit("quy", "100");
    for (const auto* p : {&pia, &quy})
        ASSERT_EQ(post("/public/api/private-deduction", "user_id=" + p->field("uid") + "&amount=10&table_id=4821",
                       p->field("token"))
                      .field("status"),
                  "True");
    recordResult({{gamePlayer(pia), 1}, {gamePlayer(quy), 2}});
    EXPECT_EQ(winning(quy, "18", "4821").field("message"), "No recorded win to claim");
    const auto won = winning(pia, "50", "4821");
    EXPECT_EQ(won.field("amount"), "18") << won.body;
    // 100 less her fee of 10, plus 18; the 50 she asked for does not count.
    EXPECT_EQ(balance(pia), "108");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendLedgerTest, DecimalAmountsAreBookedExactly) {
    const auto lea = newPlayer("lea");
    credit("lea", "100");
    std::string table;
    {
        server::Store store(operatorOptions());
        // 1250 and 2250 minor units are 12.5 and 22.5 coins.
        table = std::to_string(*server::TablePlans(store).add(2, 1250, 2250));
    }
    EXPECT_EQ(fee(lea, "12.5", table).field("coins"), "87.5");
    recordWin(lea);
    // 87.5 plus 22.5 is 110. The claim's trailing zero makes no difference, and the answer drops
    // the decimals when there are none.
    EXPECT_EQ(winning(lea, "22.50", table).field("coins"), "110");

    const auto priv = post("/public/api/private-deduction", "user_id=" + lea.field("uid") + "&amount=7&table_id=room42",
                           lea.field("token"));
    EXPECT_EQ(priv.field("coins"), "103");
    // Private fees are whole coins: 7 was accepted above, while 7.5 is refused.
    EXPECT_EQ(post("/public/api/private-deduction", "user_id=" + lea.field("uid") + "&amount=7.5&table_id=room42",
                   lea.field("token"))
                  .field("message"),
              "Invalid amount");
    EXPECT_EQ(differences(), 0u);
}

// Shows that the check used at the end of other tests can fail, and by how little.
TEST_F(BackendLedgerTest, CheckFindsABalanceThatDisagreesWithTheLedger) {
    newPlayer("max");
    credit("max", "5");
    server::Store store(operatorOptions());
    // Changes the balance behind the ledger's back by one minor unit: 501 stored against the 500
    // that were credited.
    store.db().execute("UPDATE users SET coins = coins + 1 WHERE username = 'max'");
    const auto found = server::Ledger(store).check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].username, "max");
    EXPECT_EQ(found[0].stored, 501);
    EXPECT_EQ(found[0].fromLedger, 500);
    EXPECT_EQ(server::SchemaMigrations::currentVersion(store.db()), server::SchemaMigrations::latestVersion());
}

TEST_F(BackendLedgerTest, OperatorsChangeTablePlansWithinTheirRules) {
    server::Store store(operatorOptions());
    server::TablePlans plans(store);
    const auto before = plans.list().size();
    // Each refused plan breaks one rule: three seats, a fee of zero, a winning below zero.
    EXPECT_FALSE(plans.add(3, 1000, 1800).has_value());
    EXPECT_FALSE(plans.add(2, 0, 1800).has_value());
    EXPECT_FALSE(plans.add(4, 1000, -1).has_value());
    const auto id = plans.add(4, 20000, 72000);
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(plans.set(*id, 30000, 108000));
    // Changing a plan keeps the same rule as adding one, and an unknown id is refused as well.
    EXPECT_FALSE(plans.set(*id, 0, 108000));
    EXPECT_FALSE(plans.set(9999, 100, 100));
    EXPECT_EQ(plans.find(*id)->winning, 108000);
    // The running service lists the new table at once, without a restart, though it was added
    // through another store.
    EXPECT_EQ(get("/public/api/betting").json["result_push"].size(), before + 1);
    EXPECT_TRUE(plans.remove(*id));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(plans.remove(*id));
    EXPECT_EQ(plans.list().size(), before);
}

TEST(MinorUnitsTest, ParsesDecimalTextWithoutFloats) {
    // The result counts hundredths. Extra decimals pass only when they are zero: 7.100 is 710, but
    // 1.234 is refused rather than rounded. Digits are needed on both sides of a point, and
    // spaces, commas and exponents are refused. The last number would fit into 64 bits as
    // hundredths, so the parser's limit lies lower than that.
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
    // Even a zero after the point is refused here, though parse itself allows decimals.
    EXPECT_EQ(platform::MinorUnits::parseWhole("7.0"), std::nullopt);
}

TEST(MinorUnitsTest, FormatsTheShortestDecimal) {
    // Trailing zeros go and the point goes with them, while 5 is padded to 0.05. The sign must
    // survive a whole part of zero: -5 gives -0.05.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {1250, "12.5"}, {1000, "10"}, {5, "0.05"}, {0, "0"}, {-350, "-3.5"}, {-5, "-0.05"}, {123456, "1234.56"}};
    for (const auto& [units, text] : cases) EXPECT_EQ(platform::MinorUnits::format(units), text) << units;
}

}  // namespace

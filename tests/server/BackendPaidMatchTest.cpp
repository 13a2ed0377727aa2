// Matches played for coins: a fee is taken only for the table of the room its payer sits in,
// once, and the server settles every match from the room's result (the claims only answer
// what it paid).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "PaidMatchFixture.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/MatchSettlement.hpp"
#include "server/store/Settings.hpp"
#include "server/store/TablePlans.hpp"

using testing_support::flatValue;
using testing_support::Reply;

namespace {

// Expected whenever the table id, the path or the number of seats does not fit the payer's room,
// even if the amount would be right for the table he names.
constexpr const char* kOtherTable = "This fee is not for the table of your room";

class BackendPaidMatchTest : public testing_support::PaidMatchFixture {
protected:
    // Two linked accounts with 100 coins each, their fees paid and their match begun.
    struct Pair {
        // What the account calls answered; the tests read uid, token and my_referral_code from
        // them for later requests.
        Reply first, second;
        std::string firstPlayer, secondPlayer, match;
    };
    // The order matters: a player must be linked before he can be seated, and a fee is refused
    // until he sits in a room. It returns before any seeds are sent, so a test that wants the
    // match played calls begin() next, and one that wants it called off does not.
    Pair pairAtTable(const std::string& a, const std::string& b, const std::string& table, const std::string& fee) {
        Pair pair{account(a), account(b), {}, {}, {}};
        credit(a, "100");
        credit(b, "100");
        pair.firstPlayer = linkedPlayer(pair.first);
        pair.secondPlayer = linkedPlayer(pair.second);
        pair.match = startTableMatch({pair.firstPlayer, pair.secondPlayer}, table);
        // The parameter fee hides the fixture's method of that name, hence this->. EXPECT is used
        // because ASSERT cannot return from a function that gives back a value.
        EXPECT_EQ(this->fee(pair.first, fee, table).field("status"), "True");
        EXPECT_EQ(this->fee(pair.second, fee, table).field("status"), "True");
        return pair;
    }
    // Call it only after every seat has paid, since the match does not begin otherwise. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void begin(const std::vector<std::string>& players, const std::string& match) {
        sendSeeds(players);
        ASSERT_TRUE(begun(match)) << "every fee was booked before its answer";
    }
    // Fee and winning are in hundredths of a coin, so 1250 is 12.5 coins. The new id comes back as
    // text because that is how the fee requests carry it.
    std::string addTable(int players, std::int64_t fee, std::int64_t winning) {
        server::Store store(operatorOptions());
        return std::to_string(*server::TablePlans(store).add(players, fee, winning));
    }
};

TEST_F(BackendPaidMatchTest, TheServerPaysTheWinnerOnceTheWinningKeptWithHisFee) {
    // A fee with a fraction shows that hundredths survive: 100 - 12.5 = 87.5 after the fee, and
    // 87.5 + 22.5 = 110 after the win.
    const auto table = addTable(2, 1250, 2250);
    const auto pair = pairAtTable("ivy", "lou", table, "12.5");
    const auto& ivy = pair.first;
    const auto& lou = pair.second;
    {
        // Raising the table later changes nothing paid for.
        server::Store store(operatorOptions());
        // If settling read the table when the result came, ivy would get 900 coins instead of the
        // 22.5 that stood when she paid.
        ASSERT_TRUE(server::TablePlans(store).set(std::stoll(table), 1250, 90000));
    }
    begin({pair.firstPlayer, pair.secondPlayer}, pair.match);
    EXPECT_EQ(winning(ivy).field("message"), "No recorded win to claim") << "no result yet";
    leave(pair.secondPlayer);  // a leaver loses: ivy is placed first

    const auto won = winning(ivy);
    EXPECT_EQ(won.field("status"), "True") << won.body;
    EXPECT_EQ(won.field("message"), "Winning Amount Added Successfully");
    EXPECT_EQ(won.field("amount"), "22.5");
    EXPECT_EQ(won.field("coins"), "110");
    // The first claim named no match and this one does; both must find the same win, and neither
    // moves coins.
    EXPECT_EQ(winning(ivy, pair.match).body, won.body) << "asked again, the same answer";
    EXPECT_EQ(winning(lou).field("message"), "No recorded win to claim");
    EXPECT_EQ(drawRefund(lou).field("message"), "No recorded draw to refund") << "a leaver's fee is lost";
    EXPECT_EQ(balance(lou), "87.5");
    {
        server::Store store(operatorOptions());
        // The server settled when lou left, so settling by hand finds no movement to make.
        EXPECT_EQ(server::MatchSettlement(store).settle(pair.match), 0) << "a result told again pays nothing";
    }
    EXPECT_EQ(balance(ivy), "110");
    // Counts rows as well as coins: the repeated claims and the second settling must leave a
    // single winning entry.
    EXPECT_EQ(ledgerRows(ivy, "winning"), 1);

    // Two endpoints report the same player: this one gives his wins and the coins won, the next
    // his counts of games played.
    const auto record =
        get("/public/api/client_details/my_referral_code=" + ivy.field("my_referral_code"), ivy.field("token"));
    EXPECT_EQ(record.field("games_won"), "1");
    EXPECT_EQ(record.field("cash_won"), "22.5");
    const auto stats =
        get("/api/client_details.php?my_referral_code=" + ivy.field("my_referral_code"), ivy.field("token"));
    EXPECT_EQ(flatValue(stats.body, "game_played_count"), "1");
    EXPECT_EQ(flatValue(stats.body, "two_player_count"), "1");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, AFeeMustFitTheTableOfTheRoomItsPayerSitsIn) {
    const auto joe = account("joe"), kim = account("kim"), sam = account("sam"), ray = account("ray");
    const auto ned = account("ned");  // plays unlinked
    // 15 coins cover the cases of 10 below, so those are refused for their table or amount; only
    // the fee of 25 fails on the balance.
    credit("joe", "15");
    for (const char* name : {"kim", "sam", "ray", "ned"}) credit(name, "100");
    const auto joePlayer = linkedPlayer(joe), kimPlayer = linkedPlayer(kim);
    const auto samPlayer = linkedPlayer(sam), rayPlayer = linkedPlayer(ray);
    // Sam has a linked player but no room, ned has no player at all; both get one answer because
    // neither can be traced to a seat.
    EXPECT_EQ(fee(sam, "25", "2").field("message"), "You are not seated in a match") << "in no room";
    EXPECT_EQ(fee(ned, "25", "2").field("message"), "You are not seated in a match") << "no player linked";
    startTableMatch({joePlayer, kimPlayer}, "2");  // two players, 25 coins

    struct Case {
        const char* what;
        std::string path, amount, table, message;
    };
    const std::string listed = "/public/api/deduction", privately = "/public/api/private-deduction";
    // Each case breaks one rule and keeps the others. Table 1 does cost 10 coins, so the first
    // fails only because joe sits at table 2; the third has the right amount and id but comes by
    // the private rooms' path.
    const std::vector<Case> cases{
        {"another table", listed, "10", "1", kOtherTable},
        {"another fee", listed, "10", "2", "Amount does not match the table"},
        {"a private room's fee", privately, "25", "2", kOtherTable},
        {"more than the balance", listed, "25", "2", "Please Check Your Balance"},
        {"no amount", listed, "ten", "2", "Invalid amount"},
    };
    for (const auto& c : cases) {
        // Joe stays unpaid through the loop, so no case can be answered with "Already paid for
        // this match" instead of its own message.
        const auto reply = fee(joe, c.amount, c.table, "", c.path.c_str());
        EXPECT_EQ(reply.field("status"), "False") << c.what;
        EXPECT_EQ(reply.field("message"), c.message) << c.what;
    }
    // Someone else's token, or none, moves nothing.
    EXPECT_EQ(post(listed, "user_id=" + joe.field("uid") + "&amount=25&table_id=2", kim.field("token")).status, 403);
    // Kim's token is a real one but not for joe's uid, which gives 403; with no token the caller
    // is unknown, which gives 401.
    EXPECT_EQ(post(listed, "user_id=" + joe.field("uid") + "&amount=25&table_id=2").status, 401);
    // The table id is compared as a number: "02" pays for table 2, and the next request with "2"
    // finds that fee already paid.
    ASSERT_EQ(fee(kim, "25", "02").field("coins"), "75");
    EXPECT_EQ(fee(kim, "25", "2").field("message"), "Already paid for this match");
    EXPECT_EQ(balance(joe), "15");
    EXPECT_EQ(balance(kim), "75");

    // Table 7 is a table of four: a room of two that names it takes no fee for it.
    startTableMatch({samPlayer, rayPlayer}, "7");
    // 10 coins is the right fee for table 7, so the number of seats is the only thing that does
    // not fit.
    EXPECT_EQ(fee(sam, "10", "7").field("message"), kOtherTable);

    // A private room takes its stake exactly, in whole coins, under its own name.
    const auto pia = account("pia"), quy = account("quy");
    // Only pia needs coins; quy just fills the second seat and never pays.
    credit("pia", "100");
    startPrivateMatch({linkedPlayer(pia), linkedPlayer(quy)}, "4821", "10");
    // The room's name stands where a listed table has its id. The last case would be a correct fee
    // for table 1, but pia's room is not a listed one.
    const std::vector<Case> privateCases{
        {"off the stake", privately, "7", "4821", "Amount does not match the table"},
        {"not whole coins", privately, "10.5", "4821", "Invalid amount"},
        {"another room", privately, "10", "9999", kOtherTable},
        {"a listed table's fee", listed, "10", "1", kOtherTable},
    };
    for (const auto& c : privateCases)
        EXPECT_EQ(fee(pia, c.amount, c.table, "", c.path.c_str()).field("message"), c.message) << c.what;
    // The refusals before it left no trace: the right stake is still accepted, and 100 - 10 = 90.
    EXPECT_EQ(privateFee(pia, "10", "4821").field("coins"), "90");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, AFeeSentAgainWithItsKeyBooksOnceAndAnswersAsBefore) {
    const auto ada = account("ada"), bob = account("bob");
    credit("ada", "100");
    credit("bob", "100");
    const auto adaPlayer = linkedPlayer(ada), bobPlayer = linkedPlayer(bob);
    // Built by hand instead of with pairAtTable(), which would already have paid both fees without
    // a key.
    const auto match = startTableMatch({adaPlayer, bobPlayer}, "1");
    const auto first = fee(ada, "10", "1", "fee-1");
    ASSERT_EQ(first.field("coins"), "90") << first.body;
    // The whole body is compared, so a phone that lost the first answer gets exactly what it
    // missed.
    EXPECT_EQ(fee(ada, "10", "1", "fee-1").body, first.body);
    // A fresh key does not buy a second fee: one payment for each match is a rule apart from the
    // keys.
    EXPECT_EQ(fee(ada, "10", "1", "fee-2").field("message"), "Already paid for this match");
    EXPECT_EQ(fee(bob, "10", "1", "fee-1").field("coins"), "90") << "each account's keys are its own";
    // 65 characters is one past the limit, and %01 is the form encoding of a control character.
    // Ada has already paid, so getting this message also shows that the key is checked before the
    // payment.
    for (const std::string& bad : {std::string(65, 'k'), std::string("a%01b")})
        EXPECT_EQ(fee(ada, "10", "1", bad).field("message"),
                  "The idempotency_key must be at most 64 printable characters");
    // Bob's fee was booked by the key check above, so both seats have paid and the match can
    // begin.
    begin({adaPlayer, bobPlayer}, match);
    leave(bobPlayer);
    // The repeated answer still says 90 coins, although ada by now holds 100 - 10 + 18 = 108.
    EXPECT_EQ(fee(ada, "10", "1", "fee-1").body, first.body) << "its match over, the answer is still the same";
    EXPECT_EQ(ledgerRows(ada, "fee"), 1);
    EXPECT_EQ(balance(ada), "108");
    EXPECT_EQ(differences(), 0u);
}

// The fee's payer is paid, whatever account the winner's player plays for by the time the
// result comes: his device's player was linked to another account in between.
TEST_F(BackendPaidMatchTest, AWinIsPaidToTheAccountThatPaidTheFee) {
    const auto pair = pairAtTable("tia", "rex", "1", "10");
    const auto una = account("una");
    begin({pair.firstPlayer, pair.secondPlayer}, pair.match);
    // Linking with tia's device id must give back the same player, or the match would hold no
    // player of una's and the test would prove nothing.
    EXPECT_EQ(linkedPlayer(una, "device-" + pair.first.field("uid")), pair.firstPlayer);
    // Only the account's own session links it.
    const auto thief = post("/gamebackend/login", "title_id=10001&custom_id=thief&create=true");
    // The session ticket is real and the account token is not, so the link must fail.
    EXPECT_EQ(post("/gamebackend/link-account", "account_token=forged", thief.json.value("session_ticket", ""))
                  .json.value("status", ""),
              "False");
    leave(pair.secondPlayer);
    EXPECT_EQ(winning(una).field("message"), "No recorded win to claim");
    EXPECT_EQ(balance(una), "0");
    // Tia's player now plays for una, yet the win is found through the fee she paid: 100 - 10 + 18
    // = 108.
    const auto won = winning(pair.first, pair.match);
    EXPECT_EQ(won.field("amount"), "18") << won.body;
    EXPECT_EQ(won.field("coins"), "108");
    EXPECT_EQ(differences(), 0u);
}

// Four seats: eve finished first, gus left, then the board froze with fay and hal still racing.
TEST_F(BackendPaidMatchTest, ADrawReturnsTheFeesOfTheSeatsStillRacing) {
    std::vector<Reply> accounts;
    std::vector<std::string> players;
    for (const char* name : {"eve", "fay", "gus", "hal"}) {
        accounts.push_back(account(name));
        credit(name, "100");
        players.push_back(linkedPlayer(accounts.back()));
    }
    const auto match = startTableMatch(players, "7");  // four players, 10 coins, a winning of 36
    for (const auto& a : accounts) ASSERT_EQ(fee(a, "10", "7").field("coins"), "90");
    begin(players, match);
    // The names refer to the elements of accounts without copying them, so the vector must not
    // grow from here on.
    const auto& [eve, fay, gus, hal] = std::tie(accounts[0], accounts[1], accounts[2], accounts[3]);
    // Each seat holds its player, its place and whether it was still racing. Place 1 earns the
    // winning, place 0 with the flag gets its fee back, and place 0 without it gets nothing.
    const server::MatchResults::Result drawn{
        roomOf_.at(match),
        match,
        true,
        {{players[0], 1}, {players[1], 0, true}, {players[2], 0}, {players[3], 0, true}}};
    {
        // Told as the room's result notifier tells it, twice.
        server::Store store(operatorOptions());
        // Three movements are eve's winning and the refunds of fay and hal; the second telling
        // finds all three done.
        EXPECT_EQ(server::MatchSettlement(store).record(drawn, nullptr).movements, 3);
        EXPECT_EQ(server::MatchSettlement(store).record(drawn, nullptr).movements, 0);
    }
    const auto refunded = drawRefund(fay);
    EXPECT_EQ(refunded.field("message"), "Entry Fee Refunded");
    EXPECT_EQ(refunded.field("amount"), "10");
    EXPECT_EQ(refunded.field("coins"), "100");
    EXPECT_EQ(drawRefund(fay, match).body, refunded.body);
    EXPECT_EQ(drawRefund(hal).field("coins"), "100");
    EXPECT_EQ(drawRefund(gus).field("message"), "No recorded draw to refund") << "a leaver's fee is lost";
    EXPECT_EQ(drawRefund(eve).field("message"), "No recorded draw to refund");
    EXPECT_EQ(winning(eve).field("amount"), "36") << "a place taken before the board froze keeps its prize";
    EXPECT_EQ(balance(gus), "90");
    server::Store store(operatorOptions());
    // The count has no account in its condition, so 2 covers the whole ledger: no seat but fay's
    // and hal's was refunded, and the claims added no row.
    auto rows = store.db().prepare("SELECT COUNT(*) FROM ledger WHERE kind = 'refund' AND reason = 'draw refund'");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.integer(0), 2);
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, AMatchCalledOffReturnsEveryFee) {
    const auto pair = pairAtTable("cyd", "dan", "1", "10");
    // Both fees are booked but begin() was not called, so leaving calls the match off instead of
    // making a winner.
    leave(pair.secondPlayer);  // before the match began: nobody plays a match not everyone paid for
    // Read before any claim is sent, so it is the server that returned the coins; the claim below
    // only reports the 10.
    EXPECT_EQ(balance(pair.first), "100");
    EXPECT_EQ(balance(pair.second), "100") << "the one who left has his fee back too";
    EXPECT_EQ(drawRefund(pair.first).field("amount"), "10");
    EXPECT_EQ(winning(pair.first).field("message"), "No recorded win to claim");
    EXPECT_EQ(ledgerRows(pair.second, "refund"), 1);
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, AFourPersonPrivateRoomPaysItsPotLessTheHousesTenth) {
    std::vector<Reply> accounts;
    std::vector<std::string> players;
    for (const char* name : {"pam", "quin", "rue", "sia"}) {
        accounts.push_back(account(name));
        credit(name, "100");
        players.push_back(linkedPlayer(accounts.back()));
    }
    const auto match = startPrivateMatch(players, "7310", "10");
    for (const auto& a : accounts) ASSERT_EQ(privateFee(a, "10", "7310").field("coins"), "90");
    begin(players, match);
    // Seat 0 stays while the other three leave, which makes it the winner.
    for (std::size_t i = 1; i < players.size(); ++i) leave(players[i]);
    const auto won = winning(accounts[0], match);
    // Four stakes of 10 make 40; less a tenth that is 36, and 90 + 36 = 126.
    EXPECT_EQ(won.field("amount"), "36") << won.body;
    EXPECT_EQ(balance(accounts[0]), "126");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, AResultTheStoreCouldNotWriteIsWrittenLater) {
    testing_support::ServerLogCapture log;
    const auto pair = pairAtTable("ona", "pep", "1", "10");
    begin({pair.firstPlayer, pair.secondPlayer}, pair.match);
    {
        server::Store store(operatorOptions());
        // The trigger is stored in the database itself, so it also stops the server's own
        // connection from inserting a result until it is dropped.
        store.db().execute(
            "CREATE TRIGGER failing_disk BEFORE INSERT ON match_results BEGIN SELECT RAISE(ABORT, 'disk I/O error'); "
            "END");
    }
    leave(pair.secondPlayer);
    EXPECT_EQ(winning(pair.first).field("message"), "No recorded win to claim");
    // Takes the log's lines afresh at each call, so it can be asked before and after the write
    // succeeds.
    const auto recorded = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("result of match " + pair.match + " recorded") != std::string::npos;
        });
    };
    EXPECT_EQ(recorded(), 0);
    {
        server::Store store(operatorOptions());
        store.db().execute("DROP TRIGGER failing_disk");
    }
    // Nothing is played or told again after the trigger is gone, so the server must retry by
    // itself. The claims repeated while waiting pay nothing, as the balance of 108 shows.
    ASSERT_TRUE(eventually([&] { return winning(pair.first).field("status") == "True"; }));
    EXPECT_EQ(balance(pair.first), "108");
    EXPECT_EQ(recorded(), 1);
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendPaidMatchTest, TheOperatorsComputerPlayerSettingsReachTheRooms) {
    // Writes through a store of its own, past the server, so the rooms learn of a change only when
    // the server reads the settings.
    const auto set = [&](const char* key, const char* value) {
        server::Store store(operatorOptions());
        ASSERT_TRUE(server::Settings(store).set(key, value));
    };
    // Copies the policy out inside the callback, so the service is not touched after rooms()
    // returns.
    const auto policy = [&] {
        server::RoomPolicy current;
        rooms([&](server::RoomService& service) { current = service.policy(); });
        return current;
    };
    set("botswinning", "On");
    set("difficulty", "Hard");
    set("computer_wait_seconds", "60");
    get("/quillfen/api/botswinning.php");  // a phone reads them
    // Checked at once, without waiting: the phone's request has already carried the settings to
    // the rooms.
    EXPECT_TRUE(policy().computerSeats);
    EXPECT_EQ(policy().computerLevel, match::rules::ComputerLevel::Hard);
    EXPECT_FALSE(policy().computerDiceLean) << "a Hard stored before the levels names the level, not the lean";
    EXPECT_EQ(policy().computerWaitSeconds, 60);
    set("computer_dice_lean", "On");
    set("difficulty", "Expert");
    get("/quillfen/api/gamedifficulty.php");
    EXPECT_TRUE(policy().computerDiceLean);
    EXPECT_EQ(policy().computerLevel, match::rules::ComputerLevel::Expert);
    // This test never sets the turn time, so finding it unchanged shows that settings are laid
    // over the current policy instead of replacing it.
    EXPECT_EQ(policy().turnSeconds, 1e6) << "the rest of the rooms' policy stays";
    // The operator's command line writes from another process; nobody reads it through the server.
    set("botswinning", "Off");
    // No request follows the write, so the server has to notice it by itself; hence the wait.
    EXPECT_TRUE(eventually([&] { return !policy().computerSeats; }));
}

TEST(SettingsTest, TheComputersWaitIsWholeSecondsUpToADay) {
    // Both ends are allowed: 0 is no wait, and 86400 is 24 * 3600 seconds.
    for (const char* good : {"0", "1800", "86400"})
        EXPECT_TRUE(server::Settings::allowed("computer_wait_seconds", good)) << good;
    // 86401 is one second past the day; a sign, a fraction or a unit makes the text something
    // other than whole seconds.
    for (const char* bad : {"-1", "1.5", "", "30s", "86401"})
        EXPECT_FALSE(server::Settings::allowed("computer_wait_seconds", bad)) << bad;
}

}  // namespace

// The network run's audit on a database written as the server writes it: one two-seat match
// the phones played and saw won, then one fault at a time (or another run's match that only
// shares its room's name): the audit names the fault, and nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/netsim/LedgerAudit.hpp"
#include "server/store/Store.hpp"

namespace {

namespace fs = std::filesystem;
using apps::AuditedAccount;
using apps::AuditedMatch;
using apps::LedgerAudit;

// Must stay the same as the match id written out in the SQL below, or the audit would look for a
// match the database does not have.
constexpr const char* kMatch = "table-1/a1.1.1";

// Alice (player pa) beat Bob (pb) at table 1 (fee 10, winning 18), each credited 20.
constexpr const char* kPlayedAndWon = R"sql(
INSERT INTO users (id, username, password_hash, fullname, dob, mobile, email, my_referral_code, reference_code, created)
VALUES (1, 'alice', '', 'Alice', '', '', 'alice@players.test', 'AAAAAAAA', '', 0),
       (2, 'bob', '', 'Bob', '', '', 'bob@players.test', 'BBBBBBBB', '', 0);
INSERT INTO matches (match_id, room, mode_key, table_id, private, stake, seats, created, over)
VALUES ('table-1/a1.1.1', 'table-1', 'QuickTwoPlayer1800', '1', 0, 0, 2, 0, 1);
INSERT INTO match_people (match_id, player_id) VALUES ('table-1/a1.1.1', 'pa'), ('table-1/a1.1.1', 'pb');
INSERT INTO match_results (match_id, room, seat, player_id, placing, draw, created)
VALUES ('table-1/a1.1.1', 'table-1', 0, 'pa', 1, 0, 0), ('table-1/a1.1.1', 'table-1', 1, 'pb', 2, 0, 0);
INSERT INTO ledger (id, user_id, delta, deposited, winnings, kind, table_id, settles, reason, created, plan_players,
                    plan_winning, match_id, player_id)
VALUES (1, 1, 2000, 2000, 0, 'operator', NULL, NULL, 'net simulator', 0, NULL, NULL, NULL, NULL),
       (2, 2, 2000, 2000, 0, 'operator', NULL, NULL, 'net simulator', 0, NULL, NULL, NULL, NULL),
       (3, 1, -1000, -1000, 0, 'fee', '1', NULL, '', 0, 2, 1800, 'table-1/a1.1.1', 'pa'),
       (4, 2, -1000, -1000, 0, 'fee', '1', NULL, '', 0, 2, 1800, 'table-1/a1.1.1', 'pb'),
       (5, 1, 1800, 0, 1800, 'winning', '1', 3, '', 0, NULL, NULL, NULL, NULL);
INSERT INTO win_claims (match_id, user_id, created) VALUES ('table-1/a1.1.1', 1, 0);
)sql";

// Every balance its ledger's sum, so that a case's change shows as its own fault alone.
constexpr const char* kBalancesFromLedger =
    "UPDATE users SET deposited = (SELECT COALESCE(SUM(deposited), 0) FROM ledger WHERE user_id = users.id), "
    "winnings = (SELECT COALESCE(SUM(winnings), 0) FROM ledger WHERE user_id = users.id), "
    "bonus = (SELECT COALESCE(SUM(bonus), 0) FROM ledger WHERE user_id = users.id)";

struct AuditCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores only, as GoogleTest demands.
    const char* name;
    const char* change;  // SQL on the database as written above
    const char* fault;   // a piece of the one fault the audit must name; "" for none
};

class LedgerAuditTest : public ::testing::TestWithParam<AuditCase> {
protected:
    // Writes the database in three steps whose order matters: the good match, the case's change,
    // then the balances. The process id in the directory's name keeps test processes running side
    // by side apart, and what an earlier run left there is removed first. The store is local to
    // the constructor, so it is closed before audit() opens the same directory.
    LedgerAuditTest() : dir_(fs::temp_directory_path() / ("pebble-audit-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        server::StoreOptions options;
        options.dataDir = dir_;
        server::Store store(options);
        store.db().execute(kPlayedAndWon);
        // Empty for the case "Clean", which leaves the rows as they are.
        store.db().execute(GetParam().change);
        // Must come after the change. Unchanged, Alice has 2000 - 1000 = 1000 deposited and 1800
        // in winnings. With Bob's credit raised to 2500 his deposited balance becomes 1500, so the
        // audit finds the wrong credit but no balance at odds with its ledger.
        store.db().execute(kBalancesFromLedger);
    }
    ~LedgerAuditTest() override { fs::remove_all(dir_); }

    // What the run itself knows, to be held against the database: both accounts were credited
    // 2000, and pa beat pb at table 1 of two seats, with fee 1000 and winning 1800. Amounts are in
    // hundredths of a coin, so 2000 is the 20 of the fault texts. These values must agree with the
    // rows in kPlayedAndWon.
    LedgerAudit::Report audit() const {
        const std::vector<AuditedAccount> accounts{{"alice", "pa", 2000}, {"bob", "pb", 2000}};
        const std::vector<AuditedMatch> matches{{kMatch, {"pa", "pb"}, "pa", "1", 2, 1000, 1800}};
        return LedgerAudit::run(dir_, accounts, matches);
    }

    fs::path dir_;
};

TEST_P(LedgerAuditTest, NamesTheOneFault) {
    const auto report = audit();
    // The summary is one line whether or not there are faults.
    ASSERT_EQ(report.lines.size(), 1u);
    const std::string expected = GetParam().fault;
    if (expected.empty()) {
        EXPECT_EQ(report.lines.front(),
                  "ledger: 2 fees, 1 winnings, 0 refunds; 1 of 1 matches recorded by the room service");
        // Each unexpected fault is reported as a failure of its own, so a broken clean case shows
        // them all at once.
        for (const auto& fault : report.faults) ADD_FAILURE() << fault;
        return;
    }
    // Exactly one: a change that sets off a second fault fails too, even if the expected one is
    // among them.
    ASSERT_EQ(report.faults.size(), 1u) << (report.faults.empty() ? "no fault" : report.faults.back());
    EXPECT_NE(report.faults.front().find(expected), std::string::npos) << report.faults.front();
}

const AuditCase kCases[] = {
    {"Clean", "", ""},
    // A server restarted names its rooms afresh: another run's match in a room of the same name
    // is none of this run's.
    {"RoomNameOfAnotherRunsMatch",
     "INSERT INTO matches (match_id, room, mode_key, table_id, private, stake, seats, created) "
     "VALUES ('table-1/b2.1.1', 'table-1', 'QuickTwoPlayer1800', '1', 0, 0, 2, 0);"
     "INSERT INTO match_people VALUES ('table-1/b2.1.1', 'px'), ('table-1/b2.1.1', 'py');"
     "INSERT INTO match_results VALUES ('table-1/b2.1.1', 'table-1', 0, 'px', 1, 0, 0),"
     "('table-1/b2.1.1', 'table-1', 1, 'py', 2, 0, 0);",
     ""},
    {"AnotherRunsPhoneInTheRoom", "INSERT INTO match_people VALUES ('table-1/a1.1.1', 'px')",
     "seated pa, pb, px; the run's phones were pa, pb"},
    {"PeopleSeatedInAMatchThePhonesNeverPlayed",
     "INSERT INTO matches (match_id, room, mode_key, table_id, private, stake, seats, created) "
     "VALUES ('table-3/a1.2.1', 'table-3', 'QuickTwoPlayer1800', '1', 0, 0, 2, 0);"
     "INSERT INTO match_people VALUES ('table-3/a1.2.1', 'pb'), ('table-3/a1.2.1', 'py');",
     "seated bob in match table-3/a1.2.1, which his phone never played"},
    {"RecordedAtAnotherTable", "UPDATE matches SET table_id = '2'", "recorded at table 2 of 2 seats"},
    {"NoResult", "DELETE FROM win_claims; DELETE FROM ledger WHERE kind = 'winning'; DELETE FROM match_results",
     "has no recorded result"},
    {"AnotherWinnerRecorded",
     "UPDATE match_results SET placing = 3 - placing; UPDATE ledger SET user_id = 2, settles = 4 WHERE id = 5;"
     "UPDATE win_claims SET user_id = 2",
     "the phones name pa first, the room service pb"},
    {"FeeAtAnotherTable", "UPDATE ledger SET table_id = '2' WHERE id = 4",
     "fee for match table-1/a1.1.1 took 10 at table 2"},
    {"FeeForAnotherPlayer", "UPDATE ledger SET player_id = 'px' WHERE id = 4", "names player px, not pb"},
    {"SecondFeeOfAnotherMatch",
     "INSERT INTO ledger (user_id, delta, deposited, kind, table_id, created, plan_players, plan_winning, match_id, "
     "player_id) VALUES (2, -1000, -1000, 'fee', '1', 0, 2, 1800, 'table-9/a1.1.1', 'pb')",
     "bob paid fees for matches table-1/a1.1.1, table-9/a1.1.1 (2); his phone played table-1/a1.1.1"},
    {"WinningOfTheLoser",
     "INSERT INTO ledger (user_id, delta, winnings, kind, table_id, settles, created) "
     "VALUES (2, 1800, 1800, 'winning', '1', 4, 0)",
     "bob was paid winnings for matches table-1/a1.1.1 (1); the room service recorded his wins of none"},
    {"WinningOfAnotherAmount", "UPDATE ledger SET delta = 2000, winnings = 2000 WHERE id = 5",
     "alice was paid 20 for match"},
    {"RefundWithoutADraw",
     "INSERT INTO ledger (user_id, delta, deposited, kind, table_id, settles, reason, created) "
     "VALUES (2, 1000, 1000, 'refund', '1', 4, 'draw refund', 0)",
     "bob had refunds for matches table-1/a1.1.1 (1); the room service recorded his draws of none"},
    {"CreditOfAnotherAmount", "UPDATE ledger SET delta = 2500, deposited = 2500 WHERE id = 2",
     "bob was credited 25, not 20"},
};

// Names the tests after their cases instead of numbering them, so a failure says which fault was
// missed.
INSTANTIATE_TEST_SUITE_P(Runs, LedgerAuditTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

/*
 * Compares what the phones saw in a network run with what the server wrote in its database, and
 * gathers the disagreements as text instead of stopping at the first. Matches are held against the
 * room service's results, then accounts against those results, the win claims and the ledger, and
 * a summary line closes the report. One Auditor carries the report and the running totals through
 * these steps. The matches must be listed in the order they were played, because an account's fees
 * are paired with its matches by position.
 */
#include "apps/netsim/LedgerAudit.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "platform/Log.hpp"
#include "platform/money/MinorUnits.hpp"
#include "server/store/Database.hpp"
#include "server/store/Store.hpp"

namespace apps {

using platform::cat;
using platform::MinorUnits;

namespace {

struct Row {
    std::string kind;
    std::int64_t delta = 0;
    std::string tableId;
    std::int64_t settledFee = 0;  // what the fee it settles took (0: settles nothing)
    std::int64_t feeWinning = 0;  // that fee's table winning when it was paid
};

// One recorded match as the room service kept it.
struct Recorded {
    std::string matchId;
    bool draw = false;
    std::set<std::string> players;
    std::string winner;  // the player placed first
};

// The left join keeps rows that settle nothing, with zeros from COALESCE. Fees are stored as
// negative deltas and the sign is turned here: a fee row of -500 gives settledFee 500, which a
// refund of +500 can be compared with directly. The order by id matters, since account() pairs the
// nth fee with the nth match.
std::vector<Row> ledgerOf(server::Database& db, std::int64_t user) {
    auto q = db.prepare(
        "SELECT l.kind, l.delta, COALESCE(l.table_id, ''), COALESCE(-f.delta, 0), COALESCE(f.plan_winning, 0) "
        "FROM ledger l LEFT JOIN ledger f ON f.id = l.settles WHERE l.user_id = ? ORDER BY l.id");
    q.bind(1, user);
    std::vector<Row> rows;
    while (q.step()) rows.push_back({q.text(0), q.integer(1), q.text(2), q.integer(3), q.integer(4)});
    return rows;
}

// Rows that share a match_id are folded into one entry, so a room can yield several. The winner
// stays empty when no row has placing 1.
std::map<std::string, Recorded> recordedMatches(server::Database& db, const std::string& room) {
    auto q = db.prepare("SELECT match_id, player_id, placing, draw FROM match_results WHERE room = ?");
    q.bind(1, room);
    std::map<std::string, Recorded> byId;
    while (q.step()) {
        auto& r = byId[q.text(0)];
        r.matchId = q.text(0);
        r.players.insert(q.text(1));
        if (q.integer(2) == 1) r.winner = q.text(1);
        r.draw = r.draw || q.integer(3) != 0;  // a drawn match marks only the seats still racing
    }
    return byId;
}

// The query must take one parameter and return the id in its first column. The key is bound as
// text, which is why the claims query casts it back to a number.
std::set<std::string> matchIds(server::Database& db, const char* sql, const std::string& key) {
    auto q = db.prepare(sql);
    q.bind(1, key);
    std::set<std::string> ids;
    while (q.step()) ids.insert(q.text(0));
    return ids;
}

std::string money(std::int64_t units) { return MinorUnits::format(units); }

class Auditor {
public:
    Auditor(server::Database& db, LedgerAudit::Report& report) : db_(db), report_(report) {}

    void fault(const std::string& text) { report_.faults.push_back(text); }

    // Each match the phones saw is one the room service recorded, alike, when it checks such rooms.
    void matchRecorded(const AuditedMatch& m, int number) {
        const std::set<std::string> people(m.players.begin(), m.players.end());
        std::vector<Recorded> found;
        // The people need only be a subset of the recorded players, so extra recorded seats do not
        // prevent a match. std::includes needs both ranges sorted, which the sets provide.
        for (auto& [id, r] : recordedMatches(db_, m.room))
            if (std::includes(r.players.begin(), r.players.end(), people.begin(), people.end())) found.push_back(r);
        if (found.size() > 1)
            return fault(cat("match ", number, " (room ", m.room, ") is recorded ", found.size(), " times"));
        if (found.empty()) {
            if (!m.computerSeats) fault(cat("match ", number, " (room ", m.room, ") has no recorded result"));
            return;
        }
        ++recorded_;
        const Recorded& r = found.front();
        // No winner from the phones means a draw, so the two sides agree when r.draw equals
        // !m.winner. Returning here keeps one mismatch from being reported a second time as a
        // different winner.
        if (r.draw != !m.winner)
            return fault(cat("match ", number, ": the phones and the room service differ on a draw"));
        if (m.winner && r.winner != *m.winner)
            fault(cat("match ", number, ": the phones name ", *m.winner, " first, the room service ", r.winner));
    }

    void account(const AuditedAccount& a, const std::vector<AuditedMatch>& matches) {
        auto user = db_.prepare("SELECT id, coins FROM users WHERE username = ?");
        user.bind(1, a.username);
        if (!user.step()) return fault(cat(a.username, " has no account"));
        const std::int64_t id = user.integer(0), coins = user.integer(1);
        std::vector<const AuditedMatch*> played;
        for (const auto& m : matches)
            if (std::count(m.players.begin(), m.players.end(), a.playerId)) played.push_back(&m);
        const auto wins = matchIds(
            db_, "SELECT match_id FROM match_results WHERE player_id = ? AND placing = 1 AND draw = 0", a.playerId);
        const auto draws =
            matchIds(db_, "SELECT match_id FROM match_results WHERE player_id = ? AND draw = 1", a.playerId);
        const auto claimed =
            matchIds(db_, "SELECT match_id FROM win_claims WHERE user_id = CAST(? AS INTEGER)", std::to_string(id));

        std::int64_t credit = 0, sum = 0;
        std::size_t fees = 0, winnings = 0, refunds = 0;
        for (const Row& row : ledgerOf(db_, id)) {
            sum += row.delta;
            if (row.kind == "operator") {
                credit += row.delta;
            } else if (row.kind == "fee") {
                // The count of fees so far is the index of the match this one should pay for: the
                // third fee is held against played[2]. Fees beyond the last match have nothing to
                // compare with and show up in the count check after the loop.
                if (fees < played.size()) {
                    const AuditedMatch& m = *played[fees];
                    if (row.delta != -m.fee || row.tableId != m.tableId)
                        fault(cat(a.username, "'s fee ", fees + 1, " took ", money(-row.delta), " at table ",
                                  row.tableId, "; the match was ", money(m.fee), " at table ", m.tableId));
                }
                ++fees;
            } else if (row.kind == "winning") {
                ++winnings;
                // feeWinning is 0 for a row that settles nothing, so a positive winning with no
                // fee behind it is reported too.
                if (row.delta != row.feeWinning)
                    fault(cat(a.username, " was paid ", money(row.delta), " for a table whose winning was ",
                              money(row.feeWinning)));
            } else if (row.kind == "refund") {
                ++refunds;
                if (row.delta != row.settledFee)
                    fault(cat(a.username, " had ", money(row.delta), " back for a fee of ", money(row.settledFee)));
            } else {
                fault(cat(a.username, "'s ledger holds a row of kind ", row.kind));
            }
        }
        if (credit != a.credit) fault(cat(a.username, " was credited ", money(credit), ", not ", money(a.credit)));
        if (fees != played.size()) fault(cat(a.username, " paid ", fees, " fees for ", played.size(), " matches"));
        if (winnings != wins.size())
            fault(cat(a.username, " was paid ", winnings, " winnings for ", wins.size(), " recorded wins"));
        // Equal counts are not enough: one win in match A and one claim for match B have the same
        // count, but the sets differ.
        if (claimed != wins) fault(cat(a.username, "'s claimed matches are not the matches he won"));
        if (refunds != draws.size())
            fault(cat(a.username, " had ", refunds, " refunds for ", draws.size(), " recorded draws"));
        // The sum covers rows of every kind, unknown ones included: a credit of 1000, a fee of 100
        // and a winning of 180 must leave 1080 coins.
        if (coins != sum) fault(cat(a.username, " holds ", money(coins), " but his ledger sums to ", money(sum)));
        fees_ += fees;
        winnings_ += winnings;
        refunds_ += refunds;
    }

    void sumUp(std::size_t matches) {
        report_.lines.push_back(cat("ledger: ", fees_, " fees, ", winnings_, " winnings, ", refunds_, " refunds; ",
                                    recorded_, " of ", matches, " matches recorded by the room service"));
    }

private:
    server::Database& db_;
    LedgerAudit::Report& report_;
    std::size_t fees_ = 0, winnings_ = 0, refunds_ = 0, recorded_ = 0;
};

}  // namespace

// An exception while the database is opened or read becomes a fault. Faults found before it are
// kept, but the summary line is missing because sumUp() is skipped. Match numbers in the messages
// start at 1.
LedgerAudit::Report LedgerAudit::run(const std::filesystem::path& dataDir, const std::vector<AuditedAccount>& accounts,
                                     const std::vector<AuditedMatch>& matches) {
    Report report;
    try {
        server::Database db(dataDir / server::Store::kFileName);
        Auditor auditor(db, report);
        for (std::size_t i = 0; i < matches.size(); ++i) auditor.matchRecorded(matches[i], static_cast<int>(i + 1));
        for (const auto& a : accounts) auditor.account(a, matches);
        auditor.sumUp(matches.size());
    } catch (const std::exception& error) {
        report.faults.push_back(cat("the server's database cannot be read: ", error.what()));
    }
    return report;
}

}  // namespace apps

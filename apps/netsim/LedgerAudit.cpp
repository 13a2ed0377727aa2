/*
 * Opens the server's database and holds what the phones reported against the rows stored there,
 * noting a mismatch as a line of text and carrying on. Matches are checked first, then accounts,
 * and the summary comes last because it reads counters the earlier passes fill. For an account,
 * the ledger rows are tallied by kind and match id in one pass, and the tallies are then compared
 * with the sets of matches played, won and drawn. Sets ignore order and hide repeats, so the
 * number of rows for each match is kept beside its id.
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

using MatchIds = std::set<std::string>;
// How many rows of one kind each match id has.
using RowsPerMatch = std::map<std::string, int>;

// A ledger row joined with the fee it settles, so a winning or refund can be judged without a
// second query. ledgerOf fills the fields by position: their order must stay that of its SELECT
// columns.
struct Row {
    std::string kind;
    std::int64_t delta = 0;
    std::string tableId;
    std::string matchId;          // a fee's own match, or that of the fee it settles
    std::string playerId;         // the player a fee was paid for
    std::int64_t settledFee = 0;  // what the fee it settles took (0: settles nothing)
    std::int64_t feeWinning = 0;  // that fee's table winning when it was paid
};

// One match as the room service recorded it: its start, its people and its result.
struct Recorded {
    std::string tableId;
    int seats = 0;
    MatchIds people;
    bool hasResult = false;
    bool draw = false;
    std::string winner;  // the player placed first
};

std::vector<Row> ledgerOf(server::Database& db, std::int64_t user) {
    // The left join keeps rows that settle nothing, and COALESCE turns their missing columns into
    // empty text or 0. The fee's delta is negated: a fee stored as -500 gives settledFee 500,
    // which a refund of +500 can be compared with directly.
    auto q = db.prepare(
        "SELECT l.kind, l.delta, COALESCE(l.table_id, ''), COALESCE(l.match_id, f.match_id, ''), "
        "COALESCE(l.player_id, ''), COALESCE(-f.delta, 0), COALESCE(f.plan_winning, 0) "
        "FROM ledger l LEFT JOIN ledger f ON f.id = l.settles WHERE l.user_id = ? ORDER BY l.id");
    q.bind(1, user);
    std::vector<Row> rows;
    while (q.step())
        rows.push_back({q.text(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.integer(5), q.integer(6)});
    return rows;
}

// Gathers the first column of a query that takes one text parameter. Repeated rows collapse into
// one entry, so a caller learns which ids occur, not how often.
MatchIds textsOf(server::Database& db, const char* sql, const std::string& key) {
    auto q = db.prepare(sql);
    q.bind(1, key);
    MatchIds texts;
    while (q.step()) texts.insert(q.text(0));
    return texts;
}

// Nothing is returned only when the match has no start row. A match that started but has no result
// rows comes back with hasResult false, and matchRecorded reports the two cases differently.
std::optional<Recorded> recordOf(server::Database& db, const std::string& matchId) {
    auto start = db.prepare("SELECT table_id, seats FROM matches WHERE match_id = ?");
    start.bind(1, matchId);
    if (!start.step()) return std::nullopt;
    Recorded r;
    r.tableId = start.text(0);
    r.seats = static_cast<int>(start.integer(1));
    r.people = textsOf(db, "SELECT player_id FROM match_people WHERE match_id = ?", matchId);
    auto result = db.prepare("SELECT player_id, placing, draw FROM match_results WHERE match_id = ?");
    result.bind(1, matchId);
    while (result.step()) {
        r.hasResult = true;
        if (result.integer(1) == 1) r.winner = result.text(0);
        r.draw = r.draw || result.integer(2) != 0;  // a drawn match marks only the seats still racing
    }
    return r;
}

std::string money(std::int64_t units) { return MinorUnits::format(units); }

template <class Texts>
std::string listed(const Texts& texts) {
    // Spelled out so that a fault message about an empty set still reads as a sentence.
    if (texts.empty()) return "none";
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : ", ") + t;
    return out;
}

MatchIds keysOf(const RowsPerMatch& rows) {
    MatchIds keys;
    for (const auto& [id, count] : rows) keys.insert(id);
    return keys;
}

// One row for each of the matches `expected`, and none for any other.
bool onceEach(const RowsPerMatch& rows, const MatchIds& expected) {
    // Both halves are needed: the keys reveal a missing or foreign match, the counts a repeated
    // one. With A and B expected, rows of A once and B twice have the right keys and still fail.
    // No rows for no expected matches passes.
    return keysOf(rows) == expected && std::all_of(rows.begin(), rows.end(), [](auto& r) { return r.second == 1; });
}

// Counts rows, not matches: A once and B twice give 3. Printed beside the id list, which shows B a
// single time, the number reveals the repeat.
std::size_t rowCount(const RowsPerMatch& rows) {
    std::size_t n = 0;
    for (const auto& [id, count] : rows) n += static_cast<std::size_t>(count);
    return n;
}

// Keeps references to the database and the report, so both must outlive it. Its counters run on
// across all matches and accounts until sumUp prints them.
class Auditor {
public:
    Auditor(server::Database& db, LedgerAudit::Report& report) : db_(db), report_(report) {}

    // The match the phones played is the one the room service recorded, seating the run's
    // people alone (no phone of another run) at the run's table, with the same winner.
    void matchRecorded(const AuditedMatch& m, int number) {
        const auto name = cat("match ", number, " (", m.matchId.empty() ? "no id on the phones" : m.matchId, ")");
        // An empty id is not looked up; it leaves by the same fault as an id the database lacks,
        // and the name built above tells which it was.
        const auto r = m.matchId.empty() ? std::nullopt : recordOf(db_, m.matchId);
        if (!r) return fault(cat(name, " was never recorded by the room service"));
        const MatchIds people(m.players.begin(), m.players.end());
        // A difference in people or table does not end the check, so one match can raise several
        // faults. Only a missing record, a missing result or a disagreement about a draw returns
        // early.
        if (r->people != people)
            fault(cat(name, " seated ", listed(r->people), "; the run's phones were ", listed(people)));
        if (r->tableId != m.tableId || r->seats != m.seats)
            fault(cat(name, " was recorded at table ", r->tableId, " of ", r->seats, " seats; the phones played table ",
                      m.tableId, " of ", m.seats));
        if (!r->hasResult) return fault(cat(name, " has no recorded result"));
        // Counts a match that has both a start and a result, even if its people or table were
        // found to differ above.
        ++recorded_;
        // The phones show a draw by having no winner, so the sides agree when draw equals "no
        // winner". Returning here keeps that disagreement from being reported a second time as a
        // different winner.
        if (r->draw != !m.winner) return fault(cat(name, ": the phones and the room service differ on a draw"));
        if (m.winner && r->winner != *m.winner)
            fault(cat(name, ": the phones name ", *m.winner, " first, the room service ", r->winner));
    }

    // Whoever shares the server, the room service seated the run's people in no match of theirs
    // that the phones did not play.
    void noOtherMatches(const AuditedAccount& a, const MatchIds& played) {
        // Starts from the database's side: matchRecorded only looks up matches the phones report,
        // and would miss one they never mention.
        for (const auto& id : textsOf(db_, "SELECT match_id FROM match_people WHERE player_id = ?", a.playerId))
            if (!played.count(id))
                fault(cat("the room service seated ", a.username, " in match ", id, ", which his phone never played"));
    }

    // An account without a user row gives one fault and adds nothing to the totals. Otherwise
    // every comparison runs, so a single bad row can show up in several faults.
    void account(const AuditedAccount& a, const std::vector<AuditedMatch>& matches) {
        auto user = db_.prepare("SELECT id, coins FROM users WHERE username = ?");
        user.bind(1, a.username);
        if (!user.step()) return fault(cat(a.username, " has no account"));
        const std::int64_t id = user.integer(0), coins = user.integer(1);
        // Points into the caller's vector, which must stay unchanged during the call.
        std::map<std::string, const AuditedMatch*> played;
        for (const auto& m : matches)
            if (std::count(m.players.begin(), m.players.end(), a.playerId)) played[m.matchId] = &m;
        // The draw = 0 condition keeps a first place marked as drawn out of the wins: that player
        // is due a refund, not a winning.
        const auto wins = textsOf(
            db_, "SELECT match_id FROM match_results WHERE player_id = ? AND placing = 1 AND draw = 0", a.playerId);
        const auto draws =
            textsOf(db_, "SELECT match_id FROM match_results WHERE player_id = ? AND draw = 1", a.playerId);
        // textsOf binds its key as text, so the numeric user id is passed as text and cast back in
        // the query.
        const auto claimed =
            textsOf(db_, "SELECT match_id FROM win_claims WHERE user_id = CAST(? AS INTEGER)", std::to_string(id));

        // The sum takes in every row whatever its kind, because it must explain the whole balance;
        // credit takes in only the operator's rows.
        std::int64_t credit = 0, sum = 0;
        RowsPerMatch fees, winnings, refunds;
        for (const Row& row : ledgerOf(db_, id)) {
            sum += row.delta;
            // A row whose match this phone did not play gets a null match. It skips the comparison
            // with the phones' figures but is still tallied, so onceEach rejects a fee for such a
            // match.
            const auto it = played.find(row.matchId);
            const AuditedMatch* match = it == played.end() ? nullptr : it->second;
            if (row.kind == "operator") {
                credit += row.delta;
            } else if (row.kind == "fee") {
                if (match) feeFits(a, row, *match);
                ++fees[row.matchId];
            } else if (row.kind == "winning") {
                // Checked against the winning noted with the fee and, for a played match, against
                // the phones' figure too. A winning that settles no fee has feeWinning 0, so any
                // other amount is a fault.
                if (row.delta != row.feeWinning || (match && row.delta != match->winning))
                    fault(cat(a.username, " was paid ", money(row.delta), " for match ", row.matchId,
                              ", whose table's winning was ", money(row.feeWinning)));
                ++winnings[row.matchId];
            } else if (row.kind == "refund") {
                if (row.delta != row.settledFee)
                    fault(cat(a.username, " had ", money(row.delta), " back for match ", row.matchId,
                              ", whose fee was ", money(row.settledFee)));
                ++refunds[row.matchId];
            } else {
                fault(cat(a.username, "'s ledger holds a row of kind ", row.kind));
            }
        }
        MatchIds playedIds;
        for (const auto& [matchId, m] : played) playedIds.insert(matchId);
        if (credit != a.credit) fault(cat(a.username, " was credited ", money(credit), ", not ", money(a.credit)));
        // Fees must match the games played, winnings the recorded wins and refunds the recorded
        // draws. Three matches with one win, one draw and one loss need three fees, one winning
        // and one refund.
        if (!onceEach(fees, playedIds))
            fault(cat(a.username, " paid fees for matches ", listed(keysOf(fees)), " (", rowCount(fees),
                      "); his phone played ", listed(playedIds)));
        if (!onceEach(winnings, wins))
            fault(cat(a.username, " was paid winnings for matches ", listed(keysOf(winnings)), " (", rowCount(winnings),
                      "); the room service recorded his wins of ", listed(wins)));
        if (claimed != wins) fault(cat(a.username, "'s claimed matches are not the matches he won"));
        if (!onceEach(refunds, draws))
            fault(cat(a.username, " had refunds for matches ", listed(keysOf(refunds)), " (", rowCount(refunds),
                      "); the room service recorded his draws of ", listed(draws)));
        // A credit of 10000, two fees of 500 and one winning of 900 must leave 9900 coins.
        if (coins != sum) fault(cat(a.username, " holds ", money(coins), " but his ledger sums to ", money(sum)));
        noOtherMatches(a, playedIds);
        fees_ += rowCount(fees);
        winnings_ += rowCount(winnings);
        refunds_ += rowCount(refunds);
    }

    void sumUp(std::size_t matches) {
        report_.lines.push_back(cat("ledger: ", fees_, " fees, ", winnings_, " winnings, ", refunds_, " refunds; ",
                                    recorded_, " of ", matches, " matches recorded by the room service"));
    }

private:
    void fault(const std::string& text) { report_.faults.push_back(text); }

    // A fee of a match the phone played: that match's table and fee, paid for this phone's player.
    void feeFits(const AuditedAccount& a, const Row& row, const AuditedMatch& m) {
        // Fees are stored as negative deltas: a table fee of 500 must appear as -500. The message
        // turns the sign back so both amounts read alike.
        if (row.delta != -m.fee || row.tableId != m.tableId)
            fault(cat(a.username, "'s fee for match ", m.matchId, " took ", money(-row.delta), " at table ",
                      row.tableId, "; the match was ", money(m.fee), " at table ", m.tableId));
        if (row.playerId != a.playerId)
            fault(
                cat(a.username, "'s fee for match ", m.matchId, " names player ", row.playerId, ", not ", a.playerId));
    }

    server::Database& db_;
    LedgerAudit::Report& report_;
    std::size_t fees_ = 0, winnings_ = 0, refunds_ = 0, recorded_ = 0;
};

}  // namespace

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
        // What was found before the exception stays in the report, but the summary line is missing
        // then, as sumUp was not reached.
        report.faults.push_back(cat("the server's database cannot be read: ", error.what()));
    }
    return report;
}

}  // namespace apps

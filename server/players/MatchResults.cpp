/*
 * Stores match results seat by seat and links players to backend accounts. A result can be told
 * more than once: the upsert fills a seat that is still open and leaves a decided one alone, so
 * the order of tellings cannot undo a place. The win and refund marks are separate rows, which
 * ignore a repeated insert.
 */
#include "server/players/MatchResults.hpp"

#include "server/store/Store.hpp"

namespace server {

bool MatchResults::record(const Result& result) {
    auto& db = store_.db();
    bool changed = false;
    for (std::size_t seat = 0; seat < result.seats.size(); ++seat) {
        const auto& told = result.seats[seat];
        const int placing = told.placing;
        // A place once told stays; a seat still racing when the board deadlocked gets its fee back.
        auto row = db.prepare(
            "INSERT INTO match_results (match_id, room, seat, player_id, placing, draw, created) "
            "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (match_id, seat) DO UPDATE SET "
            "placing = excluded.placing, draw = excluded.draw "
            "WHERE match_results.placing = 0 AND match_results.draw = 0 AND match_results.player_id = "
            "excluded.player_id "
            "AND (excluded.placing <> 0 OR excluded.draw <> 0)");
        row.bind(1, result.matchId)
            .bind(2, result.room)
            .bind(3, static_cast<std::int64_t>(seat))
            .bind(4, told.playerId)
            .bind(5, std::int64_t{placing})
            .bind(6, std::int64_t{(result.draw || result.cancelled) && told.feeReturned && placing == 0 ? 1 : 0})
            .bind(7, store_.now())
            .run();
        // A row the upsert left alone counts as no change; one changed seat is enough for the
        // whole result.
        changed = db.changes() > 0 || changed;
    }
    return changed;
}

std::optional<MatchResults::Result> MatchResults::find(const std::string& matchId) {
    auto query = store_.db().prepare(
        "SELECT room, player_id, placing, draw FROM match_results WHERE match_id = ? ORDER BY seat");
    query.bind(1, matchId);
    std::optional<Result> out;
    while (query.step()) {
        // The first row creates the result, so a match without rows gives nothing. The cancelled
        // and endedByServer flags are not stored and stay false here.
        if (!out) out = Result{query.text(0), matchId, false, {}};
        const bool feeReturned = query.integer(3) == 1;
        // The match counts as a draw as soon as one seat's fee is returned, so a called-off match
        // reads as one too.
        out->draw = out->draw || feeReturned;
        out->seats.push_back({query.text(1), static_cast<int>(query.integer(2)), feeReturned});
    }
    return out;
}

void MatchResults::linkAccount(const std::string& playerId, std::int64_t userId) {
    auto& db = store_.db();
    // Both old links must go before the insert: the player's to another account and the account's
    // to another player.
    db.prepare("DELETE FROM player_accounts WHERE player_id = ? OR user_id = ?")
        .bind(1, playerId)
        .bind(2, userId)
        .run();
    db.prepare("INSERT INTO player_accounts (player_id, user_id, linked) VALUES (?, ?, ?)")
        .bind(1, playerId)
        .bind(2, userId)
        .bind(3, store_.now())
        .run();
}

std::optional<std::string> MatchResults::playerOf(std::int64_t userId) {
    auto query = store_.db().prepare("SELECT player_id FROM player_accounts WHERE user_id = ?");
    query.bind(1, userId);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

void MatchResults::markWinPaid(const std::string& matchId, std::int64_t userId) {
    store_.db()
        .prepare("INSERT OR IGNORE INTO win_claims (match_id, user_id, created) VALUES (?, ?, ?)")
        .bind(1, matchId)
        .bind(2, userId)
        .bind(3, store_.now())
        .run();
}

void MatchResults::markFeeReturned(const std::string& matchId, std::int64_t userId) {
    store_.db()
        .prepare("INSERT OR IGNORE INTO draw_refunds (match_id, user_id, created) VALUES (?, ?, ?)")
        .bind(1, matchId)
        .bind(2, userId)
        .bind(3, store_.now())
        .run();
}

}  // namespace server

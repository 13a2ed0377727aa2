#include "server/players/MatchResults.hpp"

#include <spdlog/spdlog.h>

#include "server/store/Store.hpp"

namespace server {

bool MatchResults::record(const Result& result) {
    auto& db = store_.db();
    auto known = db.prepare("SELECT 1 FROM match_results WHERE match_id = ?");
    known.bind(1, result.matchId);
    if (known.step()) return false;
    for (std::size_t seat = 0; seat < result.seats.size(); ++seat) {
        db.prepare(
              "INSERT INTO match_results (match_id, room, seat, player_id, placing, draw, created) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bind(1, result.matchId).bind(2, result.room).bind(3, static_cast<std::int64_t>(seat))
            .bind(4, result.seats[seat].playerId).bind(5, std::int64_t{result.seats[seat].placing})
            .bind(6, std::int64_t{result.draw ? 1 : 0}).bind(7, store_.now())
            .run();
    }
    spdlog::info("players: result of match {} recorded", result.matchId);
    return true;
}

std::optional<MatchResults::Result> MatchResults::find(const std::string& matchId) {
    auto query = store_.db().prepare(
        "SELECT room, player_id, placing, draw FROM match_results WHERE match_id = ? ORDER BY seat");
    query.bind(1, matchId);
    std::optional<Result> out;
    while (query.step()) {
        if (!out) out = Result{query.text(0), matchId, query.integer(3) == 1, {}};
        out->seats.push_back({query.text(1), static_cast<int>(query.integer(2))});
    }
    return out;
}

}  // namespace server

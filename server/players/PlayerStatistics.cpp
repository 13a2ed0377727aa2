/*
 * Counts a player's recorded matches and wins in one query and turns the wins by table size into
 * user-data entries.
 */
#include "server/players/PlayerStatistics.hpp"

#include "server/store/Store.hpp"

namespace server {

// The inner query gives one row for each of his matches, with won as 0 or 1 and the number of
// seats. A win at three seats adds to wins but to neither of the two split counts. SUM over no
// rows is null, hence COALESCE.
PlayerStatistics::Figures PlayerStatistics::of(std::string_view playerId) {
    // A first place counts only in a match not drawn: no seat of it was marked drawn.
    auto query = store_.db().prepare(
        "SELECT COUNT(*), COALESCE(SUM(won), 0), COALESCE(SUM(won AND seats = 2), 0), "
        "COALESCE(SUM(won AND seats = 4), 0) FROM ("
        " SELECT r.placing = 1 AND NOT EXISTS "
        "  (SELECT 1 FROM match_results d WHERE d.match_id = r.match_id AND d.draw = 1) AS won, "
        "  (SELECT COUNT(*) FROM match_results s WHERE s.match_id = r.match_id) AS seats "
        " FROM match_results r WHERE r.player_id = ? "
        " AND NOT EXISTS (SELECT 1 FROM matches m WHERE m.match_id = r.match_id AND m.cancelled = 1))");
    query.bind(1, playerId);
    // Aggregates without GROUP BY yield one row even for an unknown player, who gets four zeros.
    query.step();
    return {query.integer(0), query.integer(1), query.integer(2), query.integer(3)};
}

std::map<std::string, std::string> PlayerStatistics::entries(const Figures& figures) {
    return {{std::string(kTwoPlayerWinsKey), std::to_string(figures.twoPlayerWins)},
            {std::string(kFourPlayerWinsKey), std::to_string(figures.fourPlayerWins)}};
}

bool PlayerStatistics::keptByTheServer(std::string_view userDataKey) {
    return userDataKey == kTwoPlayerWinsKey || userDataKey == kFourPlayerWinsKey;
}

}  // namespace server

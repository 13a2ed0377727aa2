#include "server/players/UnfinishedMatches.hpp"

#include <spdlog/spdlog.h>

#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/MatchSettlement.hpp"
#include "server/store/Store.hpp"

namespace server {

std::vector<std::string> UnfinishedMatches::list() {
    auto query = store_.db().prepare("SELECT match_id FROM matches WHERE over = 0 ORDER BY created, rowid");
    std::vector<std::string> ids;
    while (query.step()) ids.push_back(query.text(0));
    return ids;
}

UnfinishedMatches::Ended UnfinishedMatches::end(const std::string& matchId) {
    const auto record = MatchRecords(store_).find(matchId);
    if (!record || record->over) return {};
    // A winner the room had told keeps his seat's order and place; without any result the
    // people are the seats (a computer seat pays nothing and is owed nothing).
    auto result = MatchResults(store_).find(matchId);
    if (!result) {
        result = MatchResults::Result{record->start.room, matchId, false, {}, false};
        for (const auto& person : record->start.people) result->seats.push_back({person, 0, false});
    }
    result->draw = true;
    result->endedByServer = true;
    for (auto& seat : result->seats) seat.feeReturned = seat.placing == 0;
    // No dice to keep: the seed died with the room, so nobody can check those rolls.
    const MatchRecords::Dice none;
    const auto recorded = MatchSettlement(store_).record(*result, &none);
    spdlog::warn("store: match {} was left unfinished when its rooms ended; it ends as a draw, {} fee(s) returned",
                 matchId, recorded.movements);
    return {1, recorded.movements};
}

UnfinishedMatches::Ended UnfinishedMatches::endAll() {
    Ended all;
    for (const auto& matchId : list()) {
        const auto ended = end(matchId);
        all.matches += ended.matches;
        all.refunds += ended.refunds;
    }
    return all;
}

}  // namespace server

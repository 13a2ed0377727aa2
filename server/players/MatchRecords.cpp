/*
 * Keeps one row for each match and one for each person seated in it. A match is written when it
 * starts and completed once when it ends, and both writes are guarded in SQL, so telling either
 * again changes nothing. Reading a match back joins the two tables into one record, with the
 * command log split into lines again.
 */
#include "server/players/MatchRecords.hpp"

#include <algorithm>
#include <sstream>

#include "server/store/Store.hpp"

namespace server {

namespace {
// One command a line: no command holds a line break.
std::string joinLines(const std::vector<std::string>& lines) {
    // Every line, the last one too, ends with a break. Splitting gives back the same list, and an
    // empty log comes back as an empty list, not as one empty line.
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

bool MatchRecords::Record::seats(const std::string& playerId) const {
    return std::find(start.people.begin(), start.people.end(), playerId) != start.people.end();
}

bool MatchRecords::recordStart(const Start& start) {
    auto& db = store_.db();
    db.prepare(
          "INSERT OR IGNORE INTO matches (match_id, room, mode_key, table_id, private, stake, seats, created) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, start.matchId)
        .bind(2, start.room)
        .bind(3, start.modeKey)
        .bind(4, start.tableId)
        .bind(5, std::int64_t{start.isPrivate ? 1 : 0})
        .bind(6, start.stake)
        .bind(7, std::int64_t{start.seats})
        .bind(8, store_.now())
        .run();
    // This has to be read before another statement runs, as it speaks of the latest one. Zero
    // means the insert was ignored, so the people of the earlier record are left alone too.
    if (db.changes() == 0) return false;
    for (const auto& person : start.people)
        db.prepare("INSERT OR IGNORE INTO match_people (match_id, player_id) VALUES (?, ?)")
            .bind(1, start.matchId)
            .bind(2, person)
            .run();
    return true;
}

std::vector<std::string> MatchRecords::payers(const std::string& matchId) {
    // The inner join drops the people without a linked account.
    auto query = store_.db().prepare(
        "SELECT p.player_id FROM match_people p JOIN player_accounts a ON a.player_id = p.player_id "
        "WHERE p.match_id = ? ORDER BY p.player_id");
    query.bind(1, matchId);
    std::vector<std::string> payers;
    while (query.step()) payers.push_back(query.text(0));
    return payers;
}

void MatchRecords::recordEnd(const std::string& matchId, bool cancelled, const Dice& dice) {
    // The condition on over lets only the first ending through. A later call, or one for an
    // unknown match, updates no row and raises nothing here.
    store_.db()
        .prepare(
            "UPDATE matches SET over = 1, cancelled = ?, commitment = ?, seed = ?, seeds = ?, computer_hard = ?, "
            "command_log = ? WHERE match_id = ? AND over = 0")
        .bind(1, std::int64_t{cancelled ? 1 : 0})
        .bind(2, dice.commitment)
        .bind(3, dice.seed)
        .bind(4, dice.seeds)
        .bind(5, std::int64_t{dice.computerHard ? 1 : 0})
        .bind(6, joinLines(dice.commandLog))
        .bind(7, matchId)
        .run();
}

std::optional<MatchRecords::Record> MatchRecords::find(const std::string& matchId) {
    // The start leaves the dice columns unset, so a match still running reads them as empty text
    // and zero. The column order here must stay in step with the indexes used below.
    auto query = store_.db().prepare(
        "SELECT room, mode_key, table_id, private, stake, seats, over, cancelled, COALESCE(commitment, ''), "
        "COALESCE(seed, ''), COALESCE(seeds, ''), COALESCE(computer_hard, 0), COALESCE(command_log, '') "
        "FROM matches WHERE match_id = ?");
    query.bind(1, matchId);
    if (!query.step()) return std::nullopt;
    Record record;
    // Filled by position: the values must follow the order of the fields in Start. The people are
    // added last, from their own table.
    record.start = {matchId,
                    query.text(0),
                    query.text(1),
                    query.text(2),
                    query.integer(3) == 1,
                    query.integer(4),
                    static_cast<int>(query.integer(5)),
                    {}};
    record.over = query.integer(6) == 1;
    record.cancelled = query.integer(7) == 1;
    record.dice = {query.text(8), query.text(9), query.text(10), query.integer(11) == 1, splitLines(query.text(12))};
    // The people come back sorted by player id, so their order says nothing about who sits where.
    auto people = store_.db().prepare("SELECT player_id FROM match_people WHERE match_id = ? ORDER BY player_id");
    people.bind(1, matchId);
    while (people.step()) record.start.people.push_back(people.text(0));
    return record;
}

}  // namespace server

/*
 * Reads and edits the rows of the tables table, one prepared statement per query. Both SELECTs
 * feed readPlan(), which goes by column position. add() and set() put their values through valid()
 * before writing, and set() and remove() look the row up with find() first, so a false from them
 * means that no statement changed the table.
 */
#include "server/store/TablePlans.hpp"

namespace server {

namespace {
TablePlan readPlan(const Statement& row) {
    return {row.integer(0), static_cast<int>(row.integer(1)), row.integer(2), row.integer(3)};
}
}  // namespace

bool TablePlans::valid(int players, std::int64_t fee, std::int64_t winning) {
    return (players == 2 || players == 4) && fee > 0 && winning > 0;
}

std::vector<TablePlan> TablePlans::list() {
    auto query = store_.db().prepare(
        "SELECT table_id, betting_type, betting_value, winning_amount FROM tables ORDER BY betting_type, "
        "betting_value, table_id");
    std::vector<TablePlan> plans;
    while (query.step()) plans.push_back(readPlan(query));
    return plans;
}

std::optional<TablePlan> TablePlans::find(std::int64_t id) {
    auto query = store_.db().prepare(
        "SELECT table_id, betting_type, betting_value, winning_amount FROM tables WHERE table_id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return readPlan(query);
}

std::optional<std::int64_t> TablePlans::add(int players, std::int64_t fee, std::int64_t winning) {
    if (!valid(players, fee, winning)) return std::nullopt;
    store_.db()
        .prepare("INSERT INTO tables (betting_type, betting_value, winning_amount) VALUES (?, ?, ?)")
        .bind(1, players)
        .bind(2, fee)
        .bind(3, winning)
        .run();
    // The id is the connection's latest insert, so no other insert may come between run() and
    // this.
    return store_.db().lastInsertId();
}

// The player count stays as stored and is checked again with the new amounts: a row holding 3
// players is refused even when both amounts are positive.
bool TablePlans::set(std::int64_t id, std::int64_t fee, std::int64_t winning) {
    const auto plan = find(id);
    if (!plan || !valid(plan->players, fee, winning)) return false;
    store_.db()
        .prepare("UPDATE tables SET betting_value = ?, winning_amount = ? WHERE table_id = ?")
        .bind(1, fee)
        .bind(2, winning)
        .bind(3, id)
        .run();
    return true;
}

bool TablePlans::remove(std::int64_t id) {
    if (!find(id)) return false;
    store_.db().prepare("DELETE FROM tables WHERE table_id = ?").bind(1, id).run();
    return true;
}

}  // namespace server

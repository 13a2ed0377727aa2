/*
 * Keeps the operator's price list and records what players ask to buy from it. A request is
 * matched to a plan by price alone and stores its own copy of the figures; no coins are credited
 * here.
 */
#include "server/store/CoinPlans.hpp"

#include <string>

#include "server/store/RateLimit.hpp"

namespace server {

std::vector<CoinPlans::Plan> CoinPlans::list() {
    auto query = store_.db().prepare("SELECT id, amount, coins FROM coin_plans ORDER BY amount, id");
    std::vector<Plan> plans;
    while (query.step()) plans.push_back({query.integer(0), query.integer(1), query.integer(2)});
    return plans;
}

std::optional<std::int64_t> CoinPlans::add(std::int64_t amount, std::int64_t coins) {
    // Both figures must lie in 1 to kMostWhole: 1000000 passes, 0 and 1000001 are refused before
    // anything is written.
    if (amount <= 0 || coins <= 0 || amount > kMostWhole || coins > kMostWhole) return std::nullopt;
    store_.db().prepare("INSERT INTO coin_plans (amount, coins) VALUES (?, ?)").bind(1, amount).bind(2, coins).run();
    return store_.db().lastInsertId();
}

bool CoinPlans::remove(std::int64_t id) {
    store_.db().prepare("DELETE FROM coin_plans WHERE id = ?").bind(1, id).run();
    // False when no plan had this id.
    return store_.db().changes() == 1;
}

CoinPlans::Asked CoinPlans::request(std::int64_t user, std::int64_t amount) {
    auto& db = store_.db();
    // Prices may repeat; the plan with the lowest id then answers for that price.
    auto plan = db.prepare("SELECT coins FROM coin_plans WHERE amount = ? ORDER BY id LIMIT 1");
    plan.bind(1, amount);
    if (!plan.step()) return Asked::NoSuchPlan;
    // Comes after the plan lookup, so a price no plan has is answered without going to the
    // player's daily limit.
    if (!RateLimit(store_, {"coin_request", kMostRequestsPerDay, 86400}).take(std::to_string(user)))
        return Asked::TooMany;
    // The coins are copied from the plan, so removing it later leaves what this request was
    // promised unchanged.
    db.prepare("INSERT INTO coin_requests (user_id, amount, coins, created) VALUES (?, ?, ?, ?)")
        .bind(1, user)
        .bind(2, amount)
        .bind(3, plan.integer(0))
        .bind(4, store_.now())
        .run();
    return Asked::Requested;
}

std::vector<CoinPlans::Request> CoinPlans::requests() {
    auto query = store_.db().prepare(
        "SELECT r.id, u.username, r.amount, r.coins, r.created FROM coin_requests r JOIN users u ON u.id = r.user_id "
        "ORDER BY r.id");
    std::vector<Request> requests;
    while (query.step())
        requests.push_back({query.integer(0), query.text(1), query.integer(2), query.integer(3), query.integer(4)});
    return requests;
}

}  // namespace server

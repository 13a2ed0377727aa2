#include "server/store/Ledger.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "server/store/MinorUnits.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

namespace {
std::optional<std::int64_t> tableNumber(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}
}  // namespace

Ledger::Movement Ledger::book(std::int64_t user, std::int64_t delta, std::string_view kind, std::string_view tableId,
                              std::int64_t settles, std::string_view reason) {
    Movement movement{Outcome::Done, delta, 0};
    auto& db = store_.db();
    db.transaction([&] {
        auto balance = db.prepare("SELECT coins FROM users WHERE id = ?");
        balance.bind(1, user);
        if (!balance.step()) {
            movement = {Outcome::NoSuchUser, 0, 0};
            return;
        }
        const auto coins = balance.integer(0);
        if (coins + delta < 0) {
            movement = {Outcome::InsufficientBalance, 0, coins};
            return;
        }
        auto row = db.prepare(
            "INSERT INTO ledger (user_id, wallet, delta, kind, table_id, settles, reason, created) "
            "VALUES (?, 'coins', ?, ?, ?, ?, ?, ?)");
        row.bind(1, user).bind(2, delta).bind(3, kind);
        if (tableId.empty()) row.bindNull(4); else row.bind(4, tableId);
        if (settles == 0) row.bindNull(5); else row.bind(5, settles);
        row.bind(6, reason).bind(7, store_.now()).run();
        db.prepare("UPDATE users SET coins = coins + ? WHERE id = ?").bind(1, delta).bind(2, user).run();
        movement.balance = coins + delta;
    });
    if (movement.outcome == Outcome::Done) {
        spdlog::info("ledger: user {} {} {} (table {}), balance {}", user, kind, MinorUnits::format(delta),
                     tableId.empty() ? "-" : tableId, MinorUnits::format(movement.balance));
    }
    return movement;
}

Ledger::Movement Ledger::payFee(std::int64_t user, std::int64_t amount, std::string_view tableId) {
    const auto id = tableNumber(tableId);
    const auto plan = id ? TablePlans(store_).find(*id) : std::nullopt;
    if (!plan) return {Outcome::NoSuchTable};
    if (amount != plan->fee) return {Outcome::WrongAmount};
    return book(user, -amount, "fee", std::to_string(plan->id), 0, "");
}

Ledger::Movement Ledger::payPrivateFee(std::int64_t user, std::int64_t amount, std::string_view tableId) {
    if (amount <= 0 || amount % MinorUnits::kPerCoin != 0) return {Outcome::WrongAmount};
    return book(user, -amount, "private_fee", tableId, 0, "");
}

Ledger::Movement Ledger::claimWinning(std::int64_t user, std::int64_t amount, std::string_view tableId) {
    if (amount <= 0) return {Outcome::WrongAmount};
    const auto id = tableNumber(tableId);
    const auto plan = id ? TablePlans(store_).find(*id) : std::nullopt;
    if (!plan) return {Outcome::NoSuchTable};
    auto fee = store_.db().prepare(
        "SELECT id FROM unsettled_fees WHERE user_id = ? AND table_id = ? ORDER BY created, id LIMIT 1");
    fee.bind(1, user).bind(2, std::to_string(plan->id));
    if (!fee.step()) return {Outcome::NoUnsettledFee};
    const auto feeId = fee.integer(0);
    // The unique index on settles refuses a second winning for the same fee even if two
    // claims race past the look-up above.
    try {
        return book(user, std::min(amount, plan->winning), "winning", std::to_string(plan->id), feeId, "");
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find("UNIQUE") == std::string_view::npos) throw;
        return {Outcome::NoUnsettledFee};
    }
}

Ledger::Movement Ledger::operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason) {
    if (amount == 0) return {Outcome::WrongAmount};
    return book(user, amount, "operator", "", 0, reason);
}

std::vector<Ledger::Difference> Ledger::check() {
    std::vector<Difference> differences;
    static constexpr std::array<std::string_view, 3> kWallets{"coins", "online_amount", "offline_amount"};
    for (const auto wallet : kWallets) {
        // The wallet name picks a column from a fixed list, never from input.
        auto query = store_.db().prepare(
            "SELECT u.id, u.username, u." + std::string(wallet) +
            ", (SELECT COALESCE(SUM(l.delta), 0) FROM ledger l WHERE l.user_id = u.id AND l.wallet = ?) FROM users u");
        query.bind(1, wallet);
        while (query.step()) {
            if (query.integer(2) != query.integer(3)) {
                differences.push_back({query.integer(0), query.text(1), std::string(wallet), query.integer(2), query.integer(3)});
            }
        }
    }
    return differences;
}

Ledger::Statistics Ledger::statistics(std::int64_t user) {
    auto query = store_.db().prepare(
        "SELECT (SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND kind IN ('fee', 'private_fee')), "
        "(SELECT COUNT(*) FROM ledger l JOIN tables t ON CAST(t.table_id AS TEXT) = l.table_id "
        " WHERE l.user_id = ?1 AND l.kind = 'winning' AND t.betting_type = 2), "
        "(SELECT COUNT(*) FROM ledger l JOIN tables t ON CAST(t.table_id AS TEXT) = l.table_id "
        " WHERE l.user_id = ?1 AND l.kind = 'winning' AND t.betting_type = 4)");
    query.bind(1, user);
    query.step();
    return {query.integer(0), query.integer(1), query.integer(2)};
}

}  // namespace server

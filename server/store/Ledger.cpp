#include "server/store/Ledger.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/money/MinorUnits.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

using platform::MinorUnits;

namespace {
std::optional<std::int64_t> tableNumber(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}
}  // namespace

Ledger::Movement Ledger::book(std::int64_t user, const Entry& entry) {
    Movement movement{Outcome::Done, entry.delta, 0};
    auto& db = store_.db();
    db.transaction([&] {
        auto balance = db.prepare("SELECT coins FROM users WHERE id = ?");
        balance.bind(1, user);
        if (!balance.step()) {
            movement = {Outcome::NoSuchUser, 0, 0};
            return;
        }
        const auto coins = balance.integer(0);
        if (coins + entry.delta < 0) {
            movement = {Outcome::InsufficientBalance, 0, coins};
            return;
        }
        auto row = db.prepare(
            "INSERT INTO ledger (user_id, wallet, delta, kind, table_id, settles, reason, created, plan_players, "
            "plan_winning, match_id, player_id, idempotency_key) VALUES (?, 'coins', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const auto bindOrNull = [&row](int index, std::string_view text) {
            if (text.empty())
                row.bindNull(index);
            else
                row.bind(index, text);
        };
        row.bind(1, user).bind(2, entry.delta).bind(3, entry.kind);
        bindOrNull(4, entry.tableId);
        if (entry.settles == 0)
            row.bindNull(5);
        else
            row.bind(5, entry.settles);
        row.bind(6, entry.reason).bind(7, store_.now());
        if (entry.plan)
            row.bind(8, entry.plan->players).bind(9, entry.plan->winning);
        else
            row.bindNull(8).bindNull(9);
        bindOrNull(10, entry.fee.matchId);
        bindOrNull(11, entry.fee.playerId);
        bindOrNull(12, entry.fee.idempotencyKey);
        row.run();
        movement.entry = db.lastInsertId();
        db.prepare("UPDATE users SET coins = coins + ? WHERE id = ?").bind(1, entry.delta).bind(2, user).run();
        movement.balance = coins + entry.delta;
    });
    if (movement.outcome == Outcome::Done) {
        spdlog::debug("ledger: user {} {} {} (table {}), balance {}", user, entry.kind, MinorUnits::format(entry.delta),
                      entry.tableId.empty() ? "-" : entry.tableId, MinorUnits::format(movement.balance));
    }
    return movement;
}

// The unique index on settles refuses a second settling of the same fee even if two
// requests race past the look-up that found it.
Ledger::Movement Ledger::settle(std::int64_t user, const Entry& entry) {
    try {
        return book(user, entry);
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find("UNIQUE") == std::string_view::npos) throw;
        return {Outcome::NoUnsettledFee};
    }
}

Ledger::Movement Ledger::payFee(std::int64_t user, std::int64_t amount, const FeeFor& fee) {
    const auto id = tableNumber(fee.tableId);
    const auto plan = id ? TablePlans(store_).find(*id) : std::nullopt;
    if (!plan) return {Outcome::NoSuchTable};
    if (amount != plan->fee) return {Outcome::WrongAmount};
    return payAnyFee(user, amount, "fee", {std::to_string(plan->id), fee.matchId, fee.playerId, fee.idempotencyKey},
                     plan);
}

Ledger::Movement Ledger::payPrivateFee(std::int64_t user, std::int64_t amount, const FeeFor& fee) {
    if (amount <= 0 || amount % MinorUnits::kPerCoin != 0) return {Outcome::WrongAmount};
    return payAnyFee(user, amount, "private_fee", fee, std::nullopt);
}

// One fee per account and match, and per player and match: the unique indexes refuse a second
// even if two requests race past this look-up.
Ledger::Movement Ledger::payAnyFee(std::int64_t user, std::int64_t amount, std::string_view kind, const FeeFor& fee,
                                   std::optional<TablePlan> plan) {
    if (!fee.matchId.empty() && paidFor(user, fee)) return {Outcome::AlreadyPaid, 0, balanceOf(user)};
    return book(user, {-amount, kind, fee.tableId, 0, "", plan, fee});
}

bool Ledger::paidFor(std::int64_t user, const FeeFor& fee) {
    auto paid = store_.db().prepare(
        "SELECT 1 FROM ledger WHERE match_id = ?1 AND kind IN ('fee', 'private_fee') "
        "AND (user_id = ?2 OR player_id = ?3) LIMIT 1");
    paid.bind(1, fee.matchId).bind(2, user).bind(3, fee.playerId);
    return paid.step();
}

std::int64_t Ledger::balanceOf(std::int64_t user) {
    auto balance = store_.db().prepare("SELECT coins FROM users WHERE id = ?");
    balance.bind(1, user);
    return balance.step() ? balance.integer(0) : 0;
}

// The balance right after the fee is the sum of the account's rows up to it: every balance
// is its ledger's sum, which `check` holds the store to.
std::optional<Ledger::KeyedFee> Ledger::feeWithKey(std::int64_t user, std::string_view key) {
    if (key.empty()) return std::nullopt;
    auto fee = store_.db().prepare(
        "SELECT f.id, f.delta, COALESCE(f.match_id, ''), COALESCE(f.player_id, ''), "
        "(SELECT SUM(l.delta) FROM ledger l WHERE l.user_id = f.user_id AND l.wallet = 'coins' AND l.id <= f.id) "
        "FROM ledger f WHERE f.user_id = ? AND f.idempotency_key = ?");
    fee.bind(1, user).bind(2, key);
    if (!fee.step()) return std::nullopt;
    return KeyedFee{{Outcome::Done, fee.integer(1), fee.integer(4), fee.integer(0)}, fee.text(2), fee.text(3)};
}

std::string Ledger::tableKey(std::string_view tableId) {
    const auto number = tableNumber(tableId);
    return number ? std::to_string(*number) : std::string(tableId);
}

std::optional<Ledger::PaidFee> Ledger::feeOf(std::string_view matchId, std::string_view playerId) {
    auto fee = store_.db().prepare(
        "SELECT f.id, f.user_id, f.kind, f.table_id, -f.delta, f.plan_winning, "
        "EXISTS (SELECT 1 FROM ledger s WHERE s.settles = f.id) "
        "FROM ledger f WHERE f.match_id = ? AND f.player_id = ? AND f.kind IN ('fee', 'private_fee')");
    fee.bind(1, matchId).bind(2, playerId);
    if (!fee.step()) return std::nullopt;
    PaidFee paid{fee.integer(0), fee.integer(1), fee.text(2) == "private_fee", fee.text(3),
                 fee.integer(4), std::nullopt,   fee.integer(6) != 0};
    if (!fee.isNull(5)) paid.planWinning = fee.integer(5);
    return paid;
}

Ledger::Movement Ledger::payWinning(const PaidFee& fee, std::int64_t amount) {
    if (amount <= 0) return {Outcome::WrongAmount};
    if (fee.settled) return {Outcome::NoUnsettledFee};
    return settle(fee.user, {amount, "winning", fee.tableId, fee.id, "", std::nullopt});
}

Ledger::Movement Ledger::returnFee(const PaidFee& fee, std::string_view reason) {
    if (fee.settled) return {Outcome::NoUnsettledFee};
    return settle(fee.user, {fee.amount, "refund", fee.tableId, fee.id, reason, std::nullopt});
}

std::optional<Ledger::Movement> Ledger::settledFor(std::int64_t user, std::string_view kind, std::string_view matchId) {
    auto paid = store_.db().prepare(
        "SELECT s.delta, s.id FROM ledger s JOIN ledger f ON f.id = s.settles "
        "WHERE s.user_id = ?1 AND s.kind = ?2 AND f.match_id = CASE WHEN ?3 = '' THEN "
        "(SELECT l.match_id FROM ledger l WHERE l.user_id = ?1 AND l.kind IN ('fee', 'private_fee') "
        "ORDER BY l.id DESC LIMIT 1) ELSE ?3 END");
    paid.bind(1, user).bind(2, kind).bind(3, matchId);
    if (!paid.step()) return std::nullopt;
    return Movement{Outcome::Done, paid.integer(0), balanceOf(user), paid.integer(1)};
}

Ledger::Movement Ledger::buyPack(std::int64_t user, std::string_view kind, std::int64_t pack) {
    auto& db = store_.db();
    auto price = db.prepare("SELECT price FROM packs WHERE kind = ? AND pack = ?");
    price.bind(1, kind).bind(2, pack);
    if (!price.step()) return {Outcome::NoSuchPack};
    const auto cost = price.integer(0);
    const auto reason = std::string(kind) + " pack " + std::to_string(pack);
    Movement movement{Outcome::NoSuchUser};
    db.transaction([&] {
        auto owned = db.prepare("SELECT 1 FROM pack_purchases WHERE user_id = ? AND kind = ? AND pack = ?");
        owned.bind(1, user).bind(2, kind).bind(3, pack);
        if (owned.step()) {
            auto balance = db.prepare("SELECT coins FROM users WHERE id = ?");
            balance.bind(1, user);
            movement = {Outcome::AlreadyOwned, 0, balance.step() ? balance.integer(0) : 0};
            return;
        }
        movement = book(user, {-cost, "pack", "", 0, reason, std::nullopt});
        if (movement.outcome != Outcome::Done) return;
        db.prepare("INSERT INTO pack_purchases (user_id, kind, pack, ledger_id, created) VALUES (?, ?, ?, ?, ?)")
            .bind(1, user)
            .bind(2, kind)
            .bind(3, pack)
            .bind(4, movement.entry)
            .bind(5, store_.now())
            .run();
    });
    return movement;
}

Ledger::Movement Ledger::videoReward(std::int64_t user, std::int64_t amount, int perDay) {
    if (amount <= 0) return {Outcome::WrongAmount};
    auto& db = store_.db();
    Movement movement{Outcome::LimitReached};
    db.transaction([&] {
        auto paid = db.prepare("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND kind = 'reward' AND created > ?");
        paid.bind(1, user).bind(2, store_.now() - kRewardWindowSeconds);
        if (paid.step() && paid.integer(0) >= perDay) {
            auto balance = db.prepare("SELECT coins FROM users WHERE id = ?");
            balance.bind(1, user);
            movement.balance = balance.step() ? balance.integer(0) : 0;
            return;
        }
        movement = book(user, {amount, "reward", "", 0, "video reward", std::nullopt});
    });
    return movement;
}

Ledger::Movement Ledger::operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason) {
    if (amount == 0) return {Outcome::WrongAmount};
    return book(user, {amount, "operator", "", 0, reason, std::nullopt});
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
                differences.push_back(
                    {query.integer(0), query.text(1), std::string(wallet), query.integer(2), query.integer(3)});
            }
        }
    }
    return differences;
}

}  // namespace server

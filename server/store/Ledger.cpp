/*
 * Books coin movements and answers questions about them. The public operations check their
 * arguments, look up a fee, price or limit, and hand an Entry to book, the one place here that
 * changes a balance. Entries that close a fee go through settle, which turns a lost race into an
 * ordinary outcome. Refusals come back as an Outcome, while database errors are thrown. Buying a
 * pack and paying a video reward call book inside a transaction of their own, so that their check
 * and the booking belong together.
 */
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
// Accepts only text that is a number from end to end: "07" gives 7, while "7a", " 7", empty text
// and a number too large for 64 bits give nothing.
std::optional<std::int64_t> tableNumber(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}
}  // namespace

// Reads the balance, inserts the row and updates the balance in one transaction, so the stored
// figure and the sum of the rows cannot drift apart if a step throws. The early returns come
// before the first write and leave nothing changed.
Ledger::Movement Ledger::book(std::int64_t user, const Entry& entry) {
    // Starts out as success; a refusal below replaces it, and the row id and balance are filled in
    // once the writes are done.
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
        // A balance may fall to exactly zero: with 500 units a delta of -500 passes and -501 is
        // refused, answering the untouched 500.
        if (coins + entry.delta < 0) {
            movement = {Outcome::InsufficientBalance, 0, coins};
            return;
        }
        auto row = db.prepare(
            "INSERT INTO ledger (user_id, wallet, delta, kind, table_id, settles, reason, created, plan_players, "
            "plan_winning, "
            "match_id) VALUES (?, 'coins', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        row.bind(1, user).bind(2, entry.delta).bind(3, entry.kind);
        if (entry.tableId.empty())
            row.bindNull(4);
        else
            row.bind(4, entry.tableId);
        // NULL instead of 0 matters to the unique index on settles: NULLs do not clash with one
        // another, so many rows may settle nothing, whereas a stored 0 would fit only once.
        if (entry.settles == 0)
            row.bindNull(5);
        else
            row.bind(5, entry.settles);
        row.bind(6, entry.reason).bind(7, store_.now());
        // The table's terms are copied into the fee's row; claimWinning reads the winning amount
        // from there and statistics the player count.
        if (entry.plan)
            row.bind(8, entry.plan->players).bind(9, entry.plan->winning);
        else
            row.bindNull(8).bindNull(9);
        if (entry.matchId.empty())
            row.bindNull(10);
        else
            row.bind(10, entry.matchId);
        row.run();
        // Read straight after the insert, before another insert on this connection can change it.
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
    // The insert comes before the balance update in book, so a refused second settling has not
    // touched the coins.
    try {
        return book(user, entry);
    } catch (const std::runtime_error& error) {
        // The violation is told apart only by the word in the error's text; other runtime errors
        // go on to the caller. Rewording the database layer's messages would break this.
        if (std::string_view(error.what()).find("UNIQUE") == std::string_view::npos) throw;
        return {Outcome::NoUnsettledFee};
    }
}

// The amount has to equal the listed fee exactly; it is passed in so that a player who saw an
// older fee is refused instead of charged differently.
Ledger::Movement Ledger::payFee(std::int64_t user, std::int64_t amount, std::string_view tableId,
                                std::string_view matchId) {
    const auto id = tableNumber(tableId);
    const auto plan = id ? TablePlans(store_).find(*id) : std::nullopt;
    if (!plan) return {Outcome::NoSuchTable};
    if (amount != plan->fee) return {Outcome::WrongAmount};
    // The table is written from the plan's number, so a request for "07" is stored as "7", the
    // form tableKey looks for. The temporary string lives until book returns, which is long enough
    // for the view in Entry.
    return book(user, {-amount, "fee", std::to_string(plan->id), 0, "", plan, matchId});
}

Ledger::Movement Ledger::payPrivateFee(std::int64_t user, std::int64_t amount, std::string_view tableId,
                                       std::string_view matchId) {
    // Only whole coins are taken: the amount must be a positive multiple of the minor units in one
    // coin.
    if (amount <= 0 || amount % MinorUnits::kPerCoin != 0) return {Outcome::WrongAmount};
    return book(user, {-amount, "private_fee", tableId, 0, "", std::nullopt, matchId});
}

// Text that is not wholly a number is kept as it stands, so a private room's id such as "room-a"
// passes through unchanged.
std::string Ledger::tableKey(std::string_view tableId) {
    const auto number = tableNumber(tableId);
    return number ? std::to_string(*number) : std::string(tableId);
}

// Pays the smaller of the amount asked for and the cap, and closes one fee. The look-up only picks
// the fee; the unique index behind settle decides between two claims that find the same one.
Ledger::Movement Ledger::claimWinning(std::int64_t user, std::int64_t amount, std::string_view tableId,
                                      std::string_view matchId) {
    if (amount <= 0) return {Outcome::WrongAmount};
    if (tableId.empty() || matchId.empty()) return {Outcome::NoSuchTable};
    const std::string table = tableKey(tableId);
    // The cap is the winning amount of the table as it was when the fee was paid, kept with
    // the fee; only a fee from before that was kept falls back on the table as it is now. A
    // private room's is the pot of that match's fees, less the house's tenth.
    auto fee = store_.db().prepare(
        "SELECT f.id, f.kind, COALESCE(f.plan_winning, t.winning_amount), "
        "(SELECT -SUM(p.delta) FROM ledger p WHERE p.match_id = f.match_id AND p.kind = 'private_fee') "
        "FROM unsettled_fees f LEFT JOIN tables t ON f.kind = 'fee' AND CAST(t.table_id AS TEXT) = f.table_id "
        "WHERE f.user_id = ? AND f.table_id = ? AND f.match_id = ? ORDER BY f.created, f.id LIMIT 1");
    // Of several unsettled fees for the same match and table, the oldest is taken, with the lower
    // id first on a tie.
    fee.bind(1, user).bind(2, table).bind(3, matchId);
    if (!fee.step()) return {Outcome::NoUnsettledFee};
    const bool privateRoom = fee.text(1) == "private_fee";
    // The cap is NULL when a listed fee kept no winning amount and its table is gone too. The left
    // join still returns such a fee, so this has to be caught before the number is read.
    if (privateRoom ? fee.isNull(3) : fee.isNull(2)) return {Outcome::NoSuchTable};
    const auto feeId = fee.integer(0);
    // Four private fees of 100 make a pot of 400 and a cap of 360: a claim of 500 then moves 360,
    // a claim of 200 moves 200. Fees are stored as negative deltas, hence the minus sign in the
    // query.
    const auto cap = privateRoom ? privatePotWinning(fee.integer(3)) : fee.integer(2);
    return settle(user, {std::min(amount, cap), "winning", table, feeId, "", std::nullopt});
}

// Looks for listed and private fees alike. The refund names the fee in settles just as a winning
// does, so only one of the two can be booked for it.
Ledger::Movement Ledger::refundDrawnFee(std::int64_t user, std::string_view tableId, std::string_view matchId) {
    if (tableId.empty() || matchId.empty()) return {Outcome::NoSuchTable};
    auto fee = store_.db().prepare(
        "SELECT f.id, f.amount FROM unsettled_fees f WHERE f.user_id = ? AND f.table_id = ? AND f.match_id = ? "
        "ORDER BY f.created, f.id LIMIT 1");
    const std::string table = tableKey(tableId);
    fee.bind(1, user).bind(2, table).bind(3, matchId);
    if (!fee.step()) return {Outcome::NoUnsettledFee};
    const auto feeId = fee.integer(0);
    const auto paid = fee.integer(1);
    return settle(user, {paid, "refund", table, feeId, kDrawRefundReason, std::nullopt});
}

Ledger::Movement Ledger::buyPack(std::int64_t user, std::string_view kind, std::int64_t pack) {
    auto& db = store_.db();
    auto price = db.prepare("SELECT price FROM packs WHERE kind = ? AND pack = ?");
    price.bind(1, kind).bind(2, pack);
    if (!price.step()) return {Outcome::NoSuchPack};
    const auto cost = price.integer(0);
    const auto reason = std::string(kind) + " pack " + std::to_string(pack);
    // The initial outcome is a placeholder; both paths through the transaction replace it.
    Movement movement{Outcome::NoSuchUser};
    db.transaction([&] {
        // Checked in the same transaction as the payment, so ownership cannot change between the
        // two.
        auto owned = db.prepare("SELECT 1 FROM pack_purchases WHERE user_id = ? AND kind = ? AND pack = ?");
        owned.bind(1, user).bind(2, kind).bind(3, pack);
        if (owned.step()) {
            auto balance = db.prepare("SELECT coins FROM users WHERE id = ?");
            balance.bind(1, user);
            movement = {Outcome::AlreadyOwned, 0, balance.step() ? balance.integer(0) : 0};
            return;
        }
        movement = book(user, {-cost, "pack", "", 0, reason, std::nullopt});
        // A refused payment, for lack of coins or of the user, must not leave a purchase behind.
        if (movement.outcome != Outcome::Done) return;
        // Points at the ledger row that paid for the pack, and is committed together with it.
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

// The starting outcome, LimitReached, stands unless the booking replaces it; in that case only the
// balance is filled in and nothing is moved.
Ledger::Movement Ledger::videoReward(std::int64_t user, std::int64_t amount, int perDay) {
    if (amount <= 0) return {Outcome::WrongAmount};
    auto& db = store_.db();
    Movement movement{Outcome::LimitReached};
    db.transaction([&] {
        // The window slides and does not reset at midnight. With perDay 5, a sixth reward is
        // refused until the oldest of the five is 24 hours old. A perDay of 0 refuses every
        // reward.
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

// The sign picks credit or debit; book refuses a debit larger than the balance. Zero is turned
// away, as it would add a row that moves nothing.
Ledger::Movement Ledger::operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason) {
    if (amount == 0) return {Outcome::WrongAmount};
    return book(user, {amount, "operator", "", 0, reason, std::nullopt});
}

// Only reports and repairs nothing. A user without rows counts as a sum of 0, so a stored 500 with
// no ledger row behind it is listed as 500 against 0. A user can appear once per wallet.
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

// Games played counts fees paid, including those later refunded. Private fees carry no player
// count, so winning in a private room adds to neither of the two win figures.
Ledger::Statistics Ledger::statistics(std::int64_t user) {
    // A winning counts for the player count of the fee it settled, whatever became of its table.
    auto query = store_.db().prepare(
        "SELECT (SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND kind IN ('fee', 'private_fee')), "
        "(SELECT COUNT(*) FROM ledger w JOIN ledger f ON f.id = w.settles "
        " WHERE w.user_id = ?1 AND w.kind = 'winning' AND f.plan_players = 2), "
        "(SELECT COUNT(*) FROM ledger w JOIN ledger f ON f.id = w.settles "
        " WHERE w.user_id = ?1 AND w.kind = 'winning' AND f.plan_players = 4)");
    // The numbered parameter ?1 is used in all three subqueries, so a single bind serves them. The
    // outer SELECT has no table and yields exactly one row, even for an unknown user.
    query.bind(1, user);
    query.step();
    return {query.integer(0), query.integer(1), query.integer(2)};
}

}  // namespace server

/*
 * Moves players' coins and keeps a ledger row for each movement. The paying and crediting calls
 * check their own terms and build an Entry for book, which checks the user and the balances, then
 * writes the row and the new balances in one transaction. Entries that settle an earlier row go
 * through settle, which turns a unique index's refusal into an answer. Expected refusals come back
 * as an Outcome, while database errors are thrown. buyPack, videoReward and transfer wrap book in
 * a transaction of their own, so the store's transactions have to nest.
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
std::optional<std::int64_t> tableNumber(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be the number: "07" gives 7, while "7a", " 7" and an empty text give
    // nothing.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}
}  // namespace

Balances Ledger::balancesOf(std::int64_t user) {
    auto held = store_.db().prepare("SELECT deposited, winnings, bonus FROM users WHERE id = ?");
    held.bind(1, user);
    // An unknown user reads the same as one without coins; callers that must tell them apart rely
    // on book's NoSuchUser.
    if (!held.step()) return {};
    return {held.integer(0), held.integer(1), held.integer(2)};
}

// The one place that writes ledger rows and balances. An entry either brings its signed shares
// ready made or names an amount and the balances to take it from, and the shares are worked out
// here. A refusal returns before the first write, so it leaves neither a row nor a changed
// balance.
Ledger::Movement Ledger::book(std::int64_t user, const Entry& entry) {
    Movement movement{Outcome::Done};
    auto& db = store_.db();
    db.transaction([&] {
        auto exists = db.prepare("SELECT deposited, winnings, bonus FROM users WHERE id = ?");
        exists.bind(1, user);
        if (!exists.step()) {
            movement = {Outcome::NoSuchUser};
            return;
        }
        // Read inside the transaction, so the shares are worked out from the same balances the
        // update below changes.
        const Balances held{exists.integer(0), exists.integer(1), exists.integer(2)};
        auto shares = entry.shares;
        if (!entry.takeFrom.empty()) {
            const auto taken = held.debit(entry.debit, entry.takeFrom);
            if (!taken) {
                // A refusal still reports what the player holds, with 0 moved and 0 as the row.
                movement = {Outcome::InsufficientBalance, 0, held.total(), 0, held};
                return;
            }
            shares = *taken;
        }
        // Shares carry their sign, so adding them serves credits and debits alike.
        const auto after = held + shares;
        // Catches ready-made negative shares, such as an operator's debit, which skip the takeFrom
        // step. Each balance counts by itself: taking 50 from a bonus of 20 is refused even when
        // deposited holds 500.
        if (after.anyNegative()) {
            movement = {Outcome::InsufficientBalance, 0, held.total(), 0, held};
            return;
        }
        auto row = db.prepare(
            "INSERT INTO ledger (user_id, wallet, delta, deposited, winnings, bonus, kind, table_id, settles, reason, "
            "created, plan_players, plan_winning, match_id, player_id, idempotency_key, counterpart) "
            "VALUES (?, 'coins', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // An empty text is stored as NULL because a unique index does not treat NULLs as equal.
        // Rows without a match or a player would collide with each other if they held empty
        // strings.
        const auto bindOrNull = [&row](int index, std::string_view text) {
            if (text.empty())
                row.bindNull(index);
            else
                row.bind(index, text);
        };
        // Ids use 0 for none. As with the texts, NULL keeps the many rows that settle nothing
        // apart under the unique index on settles.
        const auto bindIdOrNull = [&row](int index, std::int64_t id) {
            if (id == 0)
                row.bindNull(index);
            else
                row.bind(index, id);
        };
        row.bind(1, user).bind(2, shares.total()).bind(3, shares.deposited).bind(4, shares.winnings);
        row.bind(5, shares.bonus).bind(6, entry.kind);
        bindOrNull(7, entry.tableId);
        bindIdOrNull(8, entry.settles);
        row.bind(9, entry.reason).bind(10, store_.now());
        // The table's terms are copied into the row, so a later change to the plan does not alter
        // what this fee was paid for.
        if (entry.plan)
            row.bind(11, entry.plan->players).bind(12, entry.plan->winning);
        else
            row.bindNull(11).bindNull(12);
        bindOrNull(13, entry.fee.matchId);
        bindOrNull(14, entry.fee.playerId);
        bindOrNull(15, entry.fee.idempotencyKey);
        bindIdOrNull(16, entry.counterpart);
        row.run();
        // Read before any other insert can replace it; buyPack and the fortune wheel link their
        // own rows to this id.
        movement.entry = db.lastInsertId();
        // Adds the very shares written to the row, which keeps each balance equal to the sum of
        // its ledger column, as check expects.
        db.prepare(
              "UPDATE users SET deposited = deposited + ?, winnings = winnings + ?, bonus = bonus + ? WHERE id = ?")
            .bind(1, shares.deposited)
            .bind(2, shares.winnings)
            .bind(3, shares.bonus)
            .bind(4, user)
            .run();
        movement.moved = shares.total();
        movement.balance = after.total();
        movement.balances = after;
    });
    if (movement.outcome == Outcome::Done) {
        spdlog::debug("ledger: user {} {} {} (table {}), balance {}", user, entry.kind,
                      MinorUnits::format(movement.moved), entry.tableId.empty() ? "-" : entry.tableId,
                      MinorUnits::format(movement.balance));
    }
    return movement;
}

// The unique index on settles refuses a second settling of the same fee even if two
// requests race past the look-up that found it.
Ledger::Movement Ledger::settle(std::int64_t user, const Entry& entry) {
    try {
        return book(user, entry);
    } catch (const std::runtime_error& error) {
        // Only a broken unique constraint means the row was settled already, and it is recognised
        // by the word in the error's text. Other errors go on to the caller. A database layer that
        // worded its errors differently would break this test.
        if (std::string_view(error.what()).find("UNIQUE") == std::string_view::npos) throw;
        return {Outcome::NoUnsettledFee};
    }
}

Ledger::Movement Ledger::payFee(std::int64_t user, std::int64_t amount, const FeeFor& fee) {
    const auto id = tableNumber(fee.tableId);
    // Text that is not a number cannot name a listed table, so it answers NoSuchTable like an
    // unknown number.
    const auto plan = id ? TablePlans(store_).find(*id) : std::nullopt;
    if (!plan) return {Outcome::NoSuchTable};
    if (amount != plan->fee) return {Outcome::WrongAmount};
    // The fee is booked under the plan's own number, so "07" is stored as "7", in line with
    // tableKey. FeeFor only views its texts; the temporary string lives until this call returns,
    // so nothing may keep the view longer.
    return payAnyFee(user, amount, "fee", {std::to_string(plan->id), fee.matchId, fee.playerId, fee.idempotencyKey},
                     plan);
}

Ledger::Movement Ledger::payPrivateFee(std::int64_t user, std::int64_t amount, const FeeFor& fee) {
    // Refuses zero, negative amounts and fractions of a coin, since there is no plan to compare
    // the fee with.
    if (amount <= 0 || amount % MinorUnits::kPerCoin != 0) return {Outcome::WrongAmount};
    return payAnyFee(user, amount, "private_fee", fee, std::nullopt);
}

// One fee per account and match, and per player and match: the unique indexes refuse a second
// even if two requests race past this look-up.
Ledger::Movement Ledger::payAnyFee(std::int64_t user, std::int64_t amount, std::string_view kind, const FeeFor& fee,
                                   std::optional<TablePlan> plan) {
    // A fee without a match skips the look-up, as there is nothing it could be a second fee of.
    // The answer carries the total balance but leaves the three separate balances at their
    // defaults.
    if (!fee.matchId.empty() && paidFor(user, fee)) return {Outcome::AlreadyPaid, 0, balanceOf(user)};
    // The shares stay empty here: book works them out from the amount and the spending order.
    return book(user, {{}, kind, fee.tableId, 0, "", plan, fee, Balances::kSpendOrder, amount});
}

bool Ledger::paidFor(std::int64_t user, const FeeFor& fee) {
    // Either the account or the player is enough to refuse. An empty player id matches no row by
    // player, because book stores it as NULL.
    auto paid = store_.db().prepare(
        "SELECT 1 FROM ledger WHERE match_id = ?1 AND kind IN ('fee', 'private_fee') "
        "AND (user_id = ?2 OR player_id = ?3) LIMIT 1");
    paid.bind(1, fee.matchId).bind(2, user).bind(3, fee.playerId);
    return paid.step();
}

std::int64_t Ledger::balanceOf(std::int64_t user) { return balancesOf(user).total(); }

// The balance right after the fee is the sum of the account's rows up to it: every balance
// is its ledger's sum, which `check` holds the store to.
std::optional<Ledger::KeyedFee> Ledger::feeWithKey(std::int64_t user, std::string_view key) {
    // Fees without a key are stored with NULL, so an empty key can never identify one.
    if (key.empty()) return std::nullopt;
    // Summing up to the fee's own row gives the balance of that moment, not of now. With rows of
    // +500, -100 (the fee) and +300, the answer is 400 rather than 700, so a repeated request
    // hears the same figure as the first.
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
    // Text that is no number, which a private room's id may be, is kept as it stands.
    return number ? std::to_string(*number) : std::string(tableId);
}

std::optional<Ledger::PaidFee> Ledger::feeOf(std::string_view matchId, std::string_view playerId) {
    // A fee's delta is negative, so it is negated to give the amount paid. Its shares are read
    // with their sign, which returnFee depends on. A fee counts as settled as soon as any row
    // points to it through settles.
    auto fee = store_.db().prepare(
        "SELECT f.id, f.user_id, f.kind, f.table_id, -f.delta, f.plan_winning, "
        "EXISTS (SELECT 1 FROM ledger s WHERE s.settles = f.id), f.deposited, f.winnings, f.bonus "
        "FROM ledger f WHERE f.match_id = ? AND f.player_id = ? AND f.kind IN ('fee', 'private_fee')");
    fee.bind(1, matchId).bind(2, playerId);
    if (!fee.step()) return std::nullopt;
    PaidFee paid{fee.integer(0), fee.integer(1), fee.text(2) == "private_fee", fee.text(3),
                 fee.integer(4), std::nullopt,   fee.integer(6) != 0};
    // NULL for a private room, which has no plan; it must stay apart from a winning of 0.
    if (!fee.isNull(5)) paid.planWinning = fee.integer(5);
    paid.shares = {fee.integer(7), fee.integer(8), fee.integer(9)};
    return paid;
}

// The amount is not compared with fee.planWinning here, so holding it to that limit is up to the
// caller.
Ledger::Movement Ledger::payWinning(const PaidFee& fee, std::int64_t amount) {
    if (amount <= 0) return {Outcome::WrongAmount};
    // This flag dates from when feeOf read the fee. A settling booked since then is caught by the
    // unique index in settle.
    if (fee.settled) return {Outcome::NoUnsettledFee};
    return settle(fee.user,
                  {Balances::of(Balances::Kind::Winnings, amount), "winning", fee.tableId, fee.id, "", std::nullopt});
}

Ledger::Movement Ledger::returnFee(const PaidFee& fee, std::string_view reason) {
    // A fee of 100 taken as 30 bonus and 70 deposited has shares of -30 and -70; negated, they
    // give 30 back to bonus and 70 to deposited.
    if (fee.settled) return {Outcome::NoUnsettledFee};
    // Back to the balances it was taken from: a fee staked from winnings may be withdrawn again.
    return settle(fee.user, {-fee.shares, "refund", fee.tableId, fee.id, reason, std::nullopt});
}

std::optional<Ledger::Movement> Ledger::settledFor(std::int64_t user, std::string_view kind, std::string_view matchId) {
    // Goes from the settling row to its fee, since the match is looked up on the fee's row. An
    // empty match id is replaced by that of the account's latest fee; if there is none, the
    // comparison is with NULL and no row is found.
    auto paid = store_.db().prepare(
        "SELECT s.delta, s.id FROM ledger s JOIN ledger f ON f.id = s.settles "
        "WHERE s.user_id = ?1 AND s.kind = ?2 AND f.match_id = CASE WHEN ?3 = '' THEN "
        "(SELECT l.match_id FROM ledger l WHERE l.user_id = ?1 AND l.kind IN ('fee', 'private_fee') "
        "ORDER BY l.id DESC LIMIT 1) ELSE ?3 END");
    paid.bind(1, user).bind(2, kind).bind(3, matchId);
    if (!paid.step()) return std::nullopt;
    const auto balances = balancesOf(user);
    // The amount and row are those of the past settling, but the balances are today's and may
    // include later movements.
    return Movement{Outcome::Done, paid.integer(0), balances.total(), paid.integer(1), balances};
}

Ledger::Movement Ledger::buyPack(std::int64_t user, std::string_view kind, std::int64_t pack) {
    auto& db = store_.db();
    auto price = db.prepare("SELECT price FROM packs WHERE kind = ? AND pack = ?");
    price.bind(1, kind).bind(2, pack);
    if (!price.step()) return {Outcome::NoSuchPack};
    const auto cost = price.integer(0);
    const auto reason = std::string(kind) + " pack " + std::to_string(pack);
    // A starting value only: each path through the transaction below replaces it.
    Movement movement{Outcome::NoSuchUser};
    db.transaction([&] {
        // Checked in the same transaction as the debit and the purchase row, so that a pack is not
        // charged for without being recorded as owned.
        auto owned = db.prepare("SELECT 1 FROM pack_purchases WHERE user_id = ? AND kind = ? AND pack = ?");
        owned.bind(1, user).bind(2, kind).bind(3, pack);
        if (owned.step()) {
            const auto balances = balancesOf(user);
            movement = {Outcome::AlreadyOwned, 0, balances.total(), 0, balances};
            return;
        }
        // debit refuses amounts of 0 or less, so a pack needs a price above 0 to be bought.
        movement = debit(user, {Balances::kSpendOrder, cost, "pack", reason});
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
        // The window slides with the clock instead of starting at midnight. With perDay at 3, a
        // fourth reward is refused until the oldest of the three is 24 hours old; at exactly that
        // age it no longer counts.
        auto paid = db.prepare("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND kind = 'reward' AND created > ?");
        paid.bind(1, user).bind(2, store_.now() - kRewardWindowSeconds);
        if (paid.step() && paid.integer(0) >= perDay) {
            movement.balances = balancesOf(user);
            movement.balance = movement.balances.total();
            return;
        }
        movement = credit(user, {Balances::Kind::Bonus, amount, "reward", "video reward"});
    });
    return movement;
}

Ledger::Movement Ledger::operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason,
                                        Balances::Kind balance) {
    // Negative amounts are allowed and take coins away; only 0, which would book an empty row, is
    // refused.
    if (amount == 0) return {Outcome::WrongAmount};
    return book(user, {Balances::of(balance, amount), "operator", "", 0, reason, std::nullopt});
}

Ledger::Movement Ledger::credit(std::int64_t user, const Credit& credit) {
    if (credit.amount <= 0) return {Outcome::WrongAmount};
    const Entry entry{
        Balances::of(credit.balance, credit.amount), credit.kind, "", credit.settles, credit.reason, std::nullopt};
    // Only an entry that settles a row may take the path that reads a unique violation as
    // NoUnsettledFee.
    return credit.settles == 0 ? book(user, entry) : settle(user, entry);
}

Ledger::Movement Ledger::debit(std::int64_t user, const Debit& debit) {
    if (debit.amount <= 0) return {Outcome::WrongAmount};
    // The amount is given as a positive number; book turns it into negative shares in the given
    // order.
    return book(user, {{}, debit.kind, "", 0, debit.reason, std::nullopt, {}, debit.order, debit.amount});
}

Ledger::Movement Ledger::transfer(std::int64_t from, std::int64_t to, std::int64_t amount) {
    if (amount <= 0) return {Outcome::WrongAmount};
    // Sending to oneself would turn winnings into deposited coins while the total stayed the same.
    if (from == to) return {Outcome::SameAccount};
    Movement sent{Outcome::NoSuchUser};
    store_.db().transaction([&] {
        // The receiver is looked up before anything is taken, so an unknown one answers NoSuchUser
        // with no row booked. The same answer stands for an unknown sender, which book finds.
        auto receiver = store_.db().prepare("SELECT 1 FROM users WHERE id = ?");
        receiver.bind(1, to);
        if (!receiver.step()) return;
        sent =
            book(from, {{}, "transfer_out", "", 0, "transfer", std::nullopt, {}, Balances::kTransferOrder, amount, to});
        if (sent.outcome != Outcome::Done) return;
        const auto received = book(to, {Balances::of(Balances::Kind::Deposited, amount),
                                        "transfer_in",
                                        "",
                                        0,
                                        "transfer",
                                        std::nullopt,
                                        {},
                                        {},
                                        0,
                                        from});
        // The sender's row is already written by now, so a plain return would let the coins leave
        // without arriving. Throwing abandons the transfer instead.
        if (received.outcome != Outcome::Done) throw std::runtime_error("the transfer's receiving row was refused");
    });
    // The caller gets the sender's side: a negative amount moved and the sender's balance.
    return sent;
}

// Each balance against the sum of its shares in the ledger; and every row's shares against its
// delta (the triggers refuse a row that does not add up, so this finds only rows changed by hand).
std::vector<Ledger::Difference> Ledger::check() {
    std::vector<Difference> differences;
    static constexpr std::array<std::string_view, 5> kColumns{"deposited", "winnings", "bonus", "online_amount",
                                                              "offline_amount"};
    for (const auto column : kColumns) {
        // These two wallets have rows under their own name and are summed by delta. The other
        // three columns share the 'coins' rows, each with a share column of its own.
        const auto legacyWallet = column == "online_amount" || column == "offline_amount";
        // The column comes from a fixed list, never from input.
        const std::string sum = legacyWallet ? "l.delta" : "l." + std::string(column);
        auto query =
            store_.db().prepare("SELECT u.id, u.username, u." + std::string(column) + ", (SELECT COALESCE(SUM(" + sum +
                                "), 0) FROM ledger l WHERE l.user_id = u.id AND l.wallet = ?) FROM users u");
        query.bind(1, legacyWallet ? column : std::string_view("coins"));
        while (query.step()) {
            // A user without rows sums to 0 through COALESCE, so any balance other than 0 is
            // reported for them.
            if (query.integer(2) != query.integer(3)) {
                differences.push_back(
                    {query.integer(0), query.text(1), std::string(column), query.integer(2), query.integer(3)});
            }
        }
    }
    // The left join keeps rows whose user no longer exists; they are listed with an empty name.
    auto rows = store_.db().prepare(
        "SELECT l.user_id, COALESCE(u.username, ''), l.id, l.delta, l.deposited + l.winnings + l.bonus FROM ledger l "
        "LEFT JOIN users u ON u.id = l.user_id WHERE l.deposited + l.winnings + l.bonus != l.delta");
    while (rows.step()) {
        // Here the stored figure is the row's delta and the one from the ledger is the sum of its
        // three shares.
        differences.push_back({rows.integer(0), rows.text(1), "ledger row " + std::to_string(rows.integer(2)),
                               rows.integer(3), rows.integer(4)});
    }
    return differences;
}

}  // namespace server

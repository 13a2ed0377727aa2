/*
 * Books withdrawals and lets an operator settle them, keeping the withdrawals table and the ledger
 * in step. A request takes the amount from the ledger at once and records a pending row pointing
 * at that ledger entry. Paying or refusing both go through onPending, which reads the row and runs
 * the decision in one transaction, and decide, which changes the state only while it is pending.
 * The player is told of either decision through the notification outbox.
 */
#include "server/store/Withdrawals.hpp"

#include <spdlog/spdlog.h>

#include "platform/money/MinorUnits.hpp"
#include "server/store/NotificationOutbox.hpp"

namespace server {

namespace {
// readRequest takes these columns by position, so both must change together. The trailing space
// lets callers append their WHERE or ORDER BY.
constexpr std::string_view kColumns =
    "SELECT w.id, w.user_id, u.username, w.amount, w.destination_kind, w.destination, w.state, w.reason, w.created "
    "FROM withdrawals w JOIN users u ON u.id = w.user_id ";

Withdrawals::Request readRequest(const Statement& q) {
    return {q.integer(0), q.integer(1), q.text(2), q.integer(3), q.text(4),
            q.text(5),    q.text(6),    q.text(7), q.integer(8)};
}
}  // namespace

// A bank counts as saved only when its account is filled in; the name and IFSC code alone give
// nothing. An unknown kind or user gives nothing too.
std::optional<std::string> Withdrawals::destinationOf(std::int64_t user, std::string_view kind) {
    auto query = store_.db().prepare("SELECT paytm, upi, bank_name, ifsc_code, account FROM users WHERE id = ?");
    query.bind(1, user);
    if (!query.step()) return std::nullopt;
    std::string destination;
    if (kind == "paytm") destination = query.text(0);
    if (kind == "upi") destination = query.text(1);
    if (kind == "bank" && !query.text(4).empty())
        destination = query.text(2) + " " + query.text(3) + " " + query.text(4);
    if (destination.empty()) return std::nullopt;
    return destination;
}

std::string Withdrawals::chosenKind(std::int64_t user) {
    auto query = store_.db().prepare("SELECT payout_destination FROM users WHERE id = ?");
    query.bind(1, user);
    return query.step() ? query.text(0) : std::string();
}

void Withdrawals::saveDestination(std::int64_t user, std::string_view kind, std::string_view paytmOrUpi) {
    // The column comes from the two fixed names, never from input.
    const std::string column = kind == "upi" ? "upi" : "paytm";
    // One update saves the address and makes its kind the chosen one; the other kinds' saved
    // details stay. Since any kind but upi lands in the paytm column, a bank must go through
    // saveBank.
    store_.db()
        .prepare("UPDATE users SET " + column + " = ?, payout_destination = ? WHERE id = ?")
        .bind(1, paytmOrUpi)
        .bind(2, column)
        .bind(3, user)
        .run();
}

void Withdrawals::saveBank(std::int64_t user, std::string_view bankName, std::string_view ifsc,
                           std::string_view account) {
    store_.db()
        .prepare("UPDATE users SET bank_name = ?, ifsc_code = ?, account = ?, payout_destination = 'bank' WHERE id = ?")
        .bind(1, bankName)
        .bind(2, ifsc)
        .bind(3, account)
        .bind(4, user)
        .run();
}

Withdrawals::Booked Withdrawals::request(std::int64_t user, std::int64_t amount, std::string_view kind,
                                         std::string_view destination) {
    Booked booked{};
    // The debit and the withdrawal row stand or fall together: if the insert throws, the coins are
    // not left taken without a request to pay or refuse.
    store_.db().transaction([&] {
        booked.movement = Ledger(store_).debit(
            user, {Balances::kWithdrawOrder, amount, "withdrawal", "withdrawal to " + std::string(kind)});
        // Returns from the lambda only. The id stays 0, and the caller finds the cause in
        // movement.outcome.
        if (booked.movement.outcome != Ledger::Outcome::Done) return;
        store_.db()
            .prepare(
                "INSERT INTO withdrawals (user_id, amount, destination_kind, destination, ledger_id, created) "
                "VALUES (?, ?, ?, ?, ?, ?)")
            .bind(1, user)
            .bind(2, amount)
            .bind(3, kind)
            .bind(4, destination)
            .bind(5, booked.movement.entry)
            .bind(6, store_.now())
            .run();
        // Read straight after the insert, since any later insert on this connection would change
        // it.
        booked.id = store_.db().lastInsertId();
    });
    if (booked.id != 0) spdlog::debug("withdrawals: user {} asks for withdrawal {}", user, booked.id);
    return booked;
}

std::vector<Withdrawals::Request> Withdrawals::list(bool all) {
    auto query =
        store_.db().prepare(std::string(kColumns) + (all ? "" : "WHERE w.state = 'pending' ") + "ORDER BY w.id");
    std::vector<Request> requests;
    while (query.step()) requests.push_back(readRequest(query));
    return requests;
}

std::optional<Withdrawals::Request> Withdrawals::find(std::int64_t id) {
    auto query = store_.db().prepare(std::string(kColumns) + "WHERE w.id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return readRequest(query);
}

// The condition on the state lets just one decision through, whatever the caller read before. When
// no row changes, the throw undoes the transaction around it, including a credit refuse has
// already booked.
void Withdrawals::decide(const Request& request, std::string_view state, std::string_view reason) {
    store_.db()
        .prepare("UPDATE withdrawals SET state = ?, reason = ?, decided = ? WHERE id = ? AND state = 'pending'")
        .bind(1, state)
        .bind(2, reason)
        .bind(3, store_.now())
        .bind(4, request.id)
        .run();
    if (store_.db().changes() != 1) throw std::runtime_error("the withdrawal was decided meanwhile");
}

// The request is read inside the transaction, so the state tested is the one decideIt acts on. A
// false from decideIt does not throw and so rolls nothing back: it must be returned before
// anything is written.
Withdrawals::Decision Withdrawals::onPending(std::int64_t id, const std::function<bool(const Request&)>& decideIt) {
    auto outcome = Decision::Done;
    store_.db().transaction([&] {
        const auto request = find(id);
        if (!request)
            outcome = Decision::NoSuchWithdrawal;
        else if (request->state != "pending" || !decideIt(*request))
            outcome = Decision::AlreadyDecided;
    });
    return outcome;
}

// No coins move here, as the debit was made when the withdrawal was requested; only the state
// changes and the player is told.
Withdrawals::Decision Withdrawals::pay(std::int64_t id) {
    return onPending(id, [this](const Request& request) {
        decide(request, "paid", "");
        NotificationOutbox(store_).send(
            request.user,
            "Your withdrawal of " + platform::MinorUnits::format(request.amount) + " coins has been paid.");
        return true;
    });
}

// The reserved amount goes back to the winnings by a row that settles the withdrawal's own:
// the unique index on settles lets it come back once, however often it is refused.
Withdrawals::Decision Withdrawals::refuse(std::int64_t id, std::string_view reason) {
    return onPending(id, [this, id, reason](const Request& request) {
        auto reserved = store_.db().prepare("SELECT ledger_id FROM withdrawals WHERE id = ?");
        reserved.bind(1, id);
        // The result needs no test: onPending found this row in the same transaction.
        reserved.step();
        // The entry passed last is the debit being settled. If entry 42 took 500, this books 500
        // back to the winnings against 42. Any outcome but Done leaves the withdrawal undecided
        // and ends as AlreadyDecided.
        const auto back = Ledger(store_).credit(request.user, {Balances::Kind::Winnings, request.amount,
                                                               "withdrawal_returned", reason, reserved.integer(0)});
        if (back.outcome != Ledger::Outcome::Done) return false;
        decide(request, "refused", reason);
        NotificationOutbox(store_).send(
            request.user, "Your withdrawal of " + platform::MinorUnits::format(request.amount) +
                              " coins was refused: " + std::string(reason) + ". The coins are back in your winnings.");
        return true;
    });
}

}  // namespace server

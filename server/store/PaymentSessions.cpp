/*
 * Carries a deposit from an opened page to a credited balance, all through one row of
 * payment_sessions. open() inserts the row, find() reads it into a Session, and pay() or cancel()
 * moves it out of the open state, which can happen once. add() credits nothing: it checks the
 * player's newest row and sets its added flag. The signature functions touch no row; they work
 * from a secret, the session's id and its amount.
 */
#include "server/store/PaymentSessions.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <array>

#include "platform/money/MinorUnits.hpp"

#include "server/store/Secrets.hpp"

namespace server {

std::optional<std::string> PaymentSessions::open(std::int64_t user, std::int64_t amount, std::string_view gateway) {
    auto& db = store_.db();
    // Every page of the last hour counts, cancelled or not, so opening and closing pages
    // cannot fill the store.
    auto open = db.prepare("SELECT COUNT(*) FROM payment_sessions WHERE user_id = ? AND created > ?");
    // With 99 pages in the last hour one more is opened; with 100 it is refused. A page exactly
    // 3600 seconds old no longer counts, the same second from which pay() refuses it.
    open.bind(1, user).bind(2, store_.now() - kOpenSeconds);
    if (open.step() && open.integer(0) >= kMostOpen) return std::nullopt;
    // Not to be guessed: the page's hidden field names it.
    auto id = Secrets::randomToken().substr(0, 32);
    db.prepare("INSERT INTO payment_sessions (id, user_id, amount, gateway, created) VALUES (?, ?, ?, ?, ?)")
        .bind(1, id)
        .bind(2, user)
        .bind(3, amount)
        .bind(4, gateway)
        .bind(5, store_.now())
        .run();
    return id;
}

// Neither state nor age is filtered, so a page past its hour still comes back as open; pay() does
// the age check.
std::optional<PaymentSessions::Session> PaymentSessions::find(std::string_view id) {
    auto query = store_.db().prepare("SELECT id, user_id, amount, state, created FROM payment_sessions WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return Session{query.text(0), query.integer(1), query.integer(2), query.text(3), query.integer(4)};
}

Ledger::Movement PaymentSessions::pay(const Session& session) {
    Ledger::Movement movement{Ledger::Outcome::NoUnsettledFee};
    // An early check on the caller's copy, which may be stale by now; the state condition of the
    // update below decides.
    if (session.state != "open" || session.created <= store_.now() - kOpenSeconds) return movement;
    store_.db().transaction([&] {
        // Marked first: a session paid meanwhile changes no row and credits nothing.
        store_.db()
            .prepare("UPDATE payment_sessions SET state = 'paid', decided = ? WHERE id = ? AND state = 'open'")
            .bind(1, store_.now())
            .bind(2, session.id)
            .run();
        if (store_.db().changes() != 1) return;
        movement =
            Ledger(store_).credit(session.user, {Balances::Kind::Deposited, session.amount, "deposit", "payment"});
        // A plain return here would end the transaction normally, with the session marked paid but
        // no coins booked.
        if (movement.outcome != Ledger::Outcome::Done) throw std::runtime_error("a paid session could not be credited");
        store_.db()
            .prepare("UPDATE payment_sessions SET ledger_id = ? WHERE id = ?")
            .bind(1, movement.entry)
            .bind(2, session.id)
            .run();
    });
    if (movement.outcome == Ledger::Outcome::Done) spdlog::debug("payments: user {} paid a deposit", session.user);
    return movement;
}

bool PaymentSessions::cancel(const Session& session) {
    store_.db()
        .prepare("UPDATE payment_sessions SET state = 'cancelled', decided = ? WHERE id = ? AND state = 'open'")
        .bind(1, store_.now())
        .bind(2, session.id)
        .run();
    return store_.db().changes() == 1;
}

std::string PaymentSessions::signatureOf(std::string_view secret, std::string_view session, std::int64_t amount) {
    const auto message = std::string(session) + ":" + platform::MinorUnits::format(amount);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    // The 32 bytes of the MAC give 64 hex digits, plus one place for the terminating zero that
    // sodium_bin2hex writes.
    std::array<char, crypto_auth_hmacsha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
    return hex.data();
}

// Compared in constant time, so a forger learns nothing from how long a refusal takes.
bool PaymentSessions::signatureMatches(std::string_view secret, const Session& session, std::string_view signature) {
    if (secret.empty()) return false;
    const auto expected = signatureOf(secret, session.id, session.amount);
    // sodium_memcmp reads the same number of bytes from both sides, so the lengths must be found
    // equal first.
    return signature.size() == expected.size() &&
           sodium_memcmp(signature.data(), expected.data(), expected.size()) == 0;
}

PaymentSessions::Added PaymentSessions::add(std::int64_t user, std::int64_t amount, Ledger::Movement* balance) {
    // Only the newest session counts: an open one hides an older paid one and gives NoPayment. The
    // rowid settles the order of pages opened within the same second.
    auto latest = store_.db().prepare(
        "SELECT id, state, amount, added FROM payment_sessions WHERE user_id = ? ORDER BY created DESC, rowid DESC "
        "LIMIT 1");
    latest.bind(1, user);
    if (!latest.step() || latest.text(1) != "paid") return Added::NoPayment;
    if (latest.integer(3) != 0) return Added::AlreadyAdded;
    // A wrong amount leaves the flag unset, so a later call with the right one can still be
    // answered Added.
    if (latest.integer(2) != amount) return Added::OtherAmount;
    store_.db().prepare("UPDATE payment_sessions SET added = 1 WHERE id = ?").bind(1, latest.text(0)).run();
    if (balance) {
        const auto balances = Ledger(store_).balancesOf(user);
        *balance = {Ledger::Outcome::Done, amount, balances.total(), 0, balances};
    }
    return Added::Added;
}

}  // namespace server

/*
 * Reads one page of a user's rows of the coins wallet from the ledger and turns each into a row
 * ready to show. The kind asked for becomes an SQL condition, while the kind shown on a row is
 * worked out again from the row itself, so the two must agree. Nothing is stored here: a text is
 * built anew on every read from the ledger and the tables joined to it.
 */
#include "server/store/WalletHistory.hpp"

#include "platform/money/MinorUnits.hpp"
#include "server/store/Balances.hpp"

namespace server {

namespace {

// Which rows each kind lists: fixed texts, never from input.
const char* filterOf(WalletHistory::Kind kind) {
    switch (kind) {
        case WalletHistory::Kind::Credits: return "AND l.delta > 0 ";
        case WalletHistory::Kind::Debits: return "AND l.delta < 0 AND l.kind != 'withdrawal' ";
        case WalletHistory::Kind::Withdrawals: return "AND l.kind = 'withdrawal' ";
        case WalletHistory::Kind::All: break;
    }
    return "";
}

// The kind is tested before the sign, because a withdrawal also has a negative delta and would
// pass as a debit; filterOf draws the same line. A delta of 0 is labelled a credit, though the
// credits filter, which wants more than 0, does not list it.
WalletHistory::Kind kindOf(std::int64_t delta, const std::string& kind) {
    if (kind == "withdrawal") return WalletHistory::Kind::Withdrawals;
    return delta >= 0 ? WalletHistory::Kind::Credits : WalletHistory::Kind::Debits;
}

// Any state other than paid or refused reads as pending.
std::string withdrawalState(const std::string& state, const std::string& reason) {
    if (state == "paid") return "paid";
    if (state == "refused") return "refused: " + reason;
    return "pending";
}

// What the movement was, in the player's words; no commas, since rows may be read as flat text.
std::string describe(const std::string& kind, const std::string& table, const std::string& reason,
                     const std::string& other, const std::string& payout, const std::string& state,
                     const std::string& why) {
    if (kind == "deposit") return "Deposit";
    if (kind == "fee") return "Entry fee at table " + table;
    if (kind == "private_fee") return "Entry fee of private room " + table;
    if (kind == "winning") return "Winning at table " + table;
    if (kind == "refund") return "Entry fee returned: " + reason;
    if (kind == "pack") return "Bought the " + reason;
    if (kind == "reward") return "Video reward";
    if (kind == "referral") return "Referral reward";
    if (kind == "daily") return "Daily reward";
    if (kind == "wheel") return "Fortune wheel";
    if (kind == "transfer_out") return "Sent to " + other;
    if (kind == "transfer_in") return "Received from " + other;
    // The state comes from the joined withdrawals row, so the text of one ledger row changes when
    // an operator decides. Here why is the withdrawal's own reason; the reason used by other kinds
    // is the ledger row's.
    if (kind == "withdrawal") return "Withdrawal to " + payout + ": " + withdrawalState(state, why);
    if (kind == "withdrawal_returned") return "Withdrawal refused: " + reason;
    if (kind == "migration") return "Balances kept apart";
    if (kind == "operator") return reason.empty() ? std::string("Operator") : "Operator: " + reason;
    // A kind without a text of its own is shown under its ledger name rather than dropped.
    return kind;
}

// Signs are left out, as the row's kind already tells the direction: shares of -300 bonus and -200
// winnings are both named as positive amounts, joined by a plus, bonus first. Shares that are all
// zero give an empty text.
std::string balancesText(const Balances& shares) {
    std::string text;
    for (const auto kind : {Balances::Kind::Bonus, Balances::Kind::Deposited, Balances::Kind::Winnings}) {
        const auto share = shares[kind];
        if (share == 0) continue;
        if (!text.empty()) text += " + ";
        text += std::string(Balances::nameOf(kind)) + " " + platform::MinorUnits::format(share < 0 ? -share : share);
    }
    return text;
}

}  // namespace

WalletHistory::Page WalletHistory::of(std::int64_t user, Kind kind, int page) {
    // The left joins keep rows that have no counterpart or no withdrawal, and COALESCE turns their
    // NULLs into empty texts. The loop below reads columns by position, so a new one belongs at
    // the end.
    auto query = store_.db().prepare(
        "SELECT l.id, l.delta, l.kind, COALESCE(l.table_id, ''), l.reason, "
        "strftime('%Y-%m-%d %H:%M:%S', l.created, 'unixepoch'), COALESCE(c.username, ''), l.deposited, l.winnings, "
        "l.bonus, COALESCE(w.destination_kind, ''), COALESCE(w.state, ''), COALESCE(w.reason, '') "
        "FROM ledger l LEFT JOIN users c ON c.id = l.counterpart LEFT JOIN withdrawals w ON w.ledger_id = l.id "
        "WHERE l.user_id = ? AND l.wallet = 'coins' " +
        std::string(filterOf(kind)) + "ORDER BY l.id DESC LIMIT ? OFFSET ?");
    // Asks for one row beyond the page, 21 for a page of 20; page 3 skips 40. The product is taken
    // in 64 bits, so a large page number does not overflow an int.
    query.bind(1, user).bind(2, kPageRows + 1).bind(3, std::int64_t{kPageRows} * (page - 1));
    Page result;
    while (query.step()) {
        // The extra row only proves that another page exists; it is left out here and opens the
        // next page.
        if (static_cast<int>(result.rows.size()) == kPageRows) {
            result.more = true;
            break;
        }
        const auto delta = query.integer(1);
        const auto rowKind = query.text(2);
        result.rows.push_back({query.integer(0), kindOf(delta, rowKind), delta < 0 ? -delta : delta,
                               describe(rowKind, query.text(3), query.text(4), query.text(6), query.text(10),
                                        query.text(11), query.text(12)),
                               query.text(5), rowKind == "transfer_out" ? query.text(6) : std::string(),
                               balancesText({query.integer(7), query.integer(8), query.integer(9)})});
    }
    return result;
}

}  // namespace server

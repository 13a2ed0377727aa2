/*
 * Issues and checks withdrawal codes against one table row per user. Issuing overwrites that row
 * and sends the code through the notification outbox; using it compares digests, then marks the
 * row used or counts a try.
 */
#include "server/store/WithdrawalCodes.hpp"

#include "server/store/NotificationOutbox.hpp"
#include "server/store/Secrets.hpp"

namespace server {

WithdrawalCodes::Issue WithdrawalCodes::issue(std::int64_t user) {
    auto& db = store_.db();
    const auto now = store_.now();
    auto last = db.prepare("SELECT issued FROM withdrawal_codes WHERE user_id = ?");
    last.bind(1, user);
    // Issued at 1000, a new code is refused at 1059 and allowed at 1060, even if the first was
    // already used.
    if (last.step() && now - last.integer(0) < kGapSeconds) return Issue::TooSoon;
    const auto code = Secrets::randomCode(kDigits);
    // Replacing the row voids the earlier code and sets its tries back to 0.
    db.prepare(
          "INSERT OR REPLACE INTO withdrawal_codes (user_id, code_hash, issued, expires, tries, used) "
          "VALUES (?, ?, ?, ?, 0, 0)")
        .bind(1, user)
        .bind(2, Secrets::digest(code))
        .bind(3, now)
        .bind(4, now + kValidSeconds)
        .run();
    NotificationOutbox(store_).send(
        user, "Your Pebblecourt withdrawal code is " + code + ". It is valid for 10 minutes. Never share it.",
        now + kValidSeconds);
    return Issue::Sent;
}

WithdrawalCodes::Check WithdrawalCodes::use(std::int64_t user, std::string_view code) {
    auto& db = store_.db();
    // The fifth wrong code still answers Wrong; from then on this finds no row, so even the right
    // code is Expired.
    auto held = db.prepare(
        "SELECT code_hash FROM withdrawal_codes WHERE user_id = ? AND used = 0 AND tries < ? AND expires > ?");
    held.bind(1, user).bind(2, kTries).bind(3, store_.now());
    if (!held.step()) return Check::Expired;
    if (Secrets::digest(code) != held.text(0)) {
        db.prepare("UPDATE withdrawal_codes SET tries = tries + 1 WHERE user_id = ?").bind(1, user).run();
        return Check::Wrong;
    }
    db.prepare("UPDATE withdrawal_codes SET used = 1 WHERE user_id = ?").bind(1, user).run();
    return Check::Good;
}

}  // namespace server

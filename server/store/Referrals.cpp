/*
 * Books a claim in three steps: the code is resolved to its owner, the claimant is checked, then
 * the referral row and both rewards are written together. friendsOf() reads the same rows from the
 * referrer's side.
 */
#include "server/store/Referrals.hpp"

#include "server/store/PayoutDestination.hpp"

namespace server {

Referrals::Outcome Referrals::claim(std::int64_t user, std::string_view code, std::int64_t reward,
                                    Ledger::Movement* movement) {
    auto& db = store_.db();
    auto referrer = db.prepare("SELECT id FROM users WHERE my_referral_code = ?");
    referrer.bind(1, code);
    if (!referrer.step()) return Outcome::NoSuchCode;
    const auto referrerId = referrer.integer(0);
    if (referrerId == user) return Outcome::OwnCode;
    auto claimed = db.prepare("SELECT 1 FROM referrals WHERE user_id = ?");
    claimed.bind(1, user);
    if (claimed.step()) return Outcome::AlreadyClaimed;
    auto account = db.prepare("SELECT created FROM users WHERE id = ?");
    account.bind(1, user);
    // An account exactly 604800 seconds old may still claim; one second more, or no such account,
    // gives TooLate.
    if (!account.step() || store_.now() - account.integer(0) > kClaimWindowSeconds) return Outcome::TooLate;
    db.transaction([&] {
        // The primary key holds it to one claim, even for two sent side by side.
        db.prepare("INSERT INTO referrals (user_id, referrer_id, created) VALUES (?, ?, ?)")
            .bind(1, user)
            .bind(2, referrerId)
            .bind(3, store_.now())
            .run();
        // Leaves only the lambda: the claim is recorded and used up, the answer is still Claimed,
        // and movement stays untouched.
        if (reward <= 0) return;
        Ledger ledger(store_);
        const auto mine = ledger.credit(user, {Balances::Kind::Bonus, reward, "referral", "referral reward"});
        const auto theirs = ledger.credit(referrerId, {Balances::Kind::Bonus, reward, "referral", "referral reward"});
        // Both credits must succeed; the exception keeps a half-paid claim from ending as a normal
        // transaction.
        if (mine.outcome != Ledger::Outcome::Done || theirs.outcome != Ledger::Outcome::Done)
            throw std::runtime_error("a referral reward could not be booked");
        if (movement) *movement = mine;
    });
    return Outcome::Claimed;
}

std::vector<Referrals::Friend> Referrals::friendsOf(std::int64_t user) {
    // A friend without a display name appears by username. Claims made in the same second are
    // ordered by user id, so the list keeps a fixed order.
    auto q = store_.db().prepare(
        "SELECT CASE WHEN u.display_name != '' THEN u.display_name ELSE u.username END, u.mobile "
        "FROM referrals r JOIN users u ON u.id = r.user_id WHERE r.referrer_id = ? ORDER BY r.created, r.user_id");
    q.bind(1, user);
    std::vector<Friend> friends;
    while (q.step()) friends.push_back({q.text(0), PayoutDestination::maskTail(q.text(1))});
    return friends;
}

}  // namespace server

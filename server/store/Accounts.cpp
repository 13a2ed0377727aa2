/*
 * Keeps player accounts in the store's database: looks players up, signs them up, logs them in and
 * out, and resets forgotten passwords. Sign-up and login come in two steps, so that the password
 * is hashed or verified between them, outside the transactions here. The first step counts the
 * request against its limits and returns a start value, which the second step or a cancel then
 * settles. Sessions and reset codes are stored as digests, so the plain token or code exists just
 * in what is returned or mailed. Checks that a write depends on mostly share a transaction with
 * that write.
 */
#include "server/store/Accounts.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace server {

namespace {
// The order of these columns is a contract with readRecord, which reads them by position: coins,
// for example, is column 8 and the deposit sum column 20. A column added here needs its field at
// the same place there. The sums are coalesced so that a player without ledger or withdrawal rows
// reads as 0 instead of null. The text ends in a space because callers append their WHERE clause
// directly.
constexpr std::string_view kRecordColumns =
    "SELECT u.id, u.username, u.fullname, u.dob, u.mobile, u.email, u.my_referral_code, u.reference_code, "
    "u.coins, u.online_amount, u.offline_amount, u.deposited, u.winnings, u.bonus, "
    "u.paytm, u.upi, u.bank_name, u.ifsc_code, u.account, u.payout_destination, "
    "(SELECT COALESCE(SUM(delta), 0) FROM ledger d WHERE d.user_id = u.id AND d.kind = 'deposit'), "
    "(SELECT COALESCE(SUM(amount), 0) FROM withdrawals p WHERE p.user_id = u.id AND p.state = 'paid'), "
    "(SELECT COALESCE(SUM(delta), 0) FROM ledger w WHERE w.user_id = u.id AND w.kind = 'winning'), "
    "u.aadhar_first, u.aadhar_second, u.pan_pic, u.profile_pic, u.display_name, u.gender, u.avatar_id FROM users u ";

// Expects a row that a successful step has already reached. One running index walks the columns,
// so the groups below must keep both their order and their length.
UserRecord readRecord(const Statement& row) {
    UserRecord r;
    int c = 0;
    r.id = row.integer(c++);
    for (std::string* field :
         {&r.username, &r.fullname, &r.dob, &r.mobile, &r.email, &r.myReferralCode, &r.referenceCode}) {
        *field = row.text(c++);
    }
    for (std::int64_t* field : {&r.coins, &r.onlineAmount, &r.offlineAmount, &r.deposited, &r.winnings, &r.bonus})
        *field = row.integer(c++);
    for (std::string* field : {&r.paytm, &r.upi, &r.bankName, &r.ifscCode, &r.account, &r.payoutDestination})
        *field = row.text(c++);
    // These three are the sums worked out by the subqueries, with withdrawals counted once their
    // state is 'paid'. They are separate from the deposited and winnings columns read above.
    for (std::int64_t* field : {&r.depositAmount, &r.withdrawAmount, &r.cashWon}) *field = row.integer(c++);
    for (std::string* field : {&r.aadharFirst, &r.aadharSecond, &r.panPic, &r.profilePic, &r.displayName, &r.gender}) {
        *field = row.text(c++);
    }
    r.avatarId = row.integer(c++);
    return r;
}
}  // namespace

// The clause becomes part of the SQL text, so it must be a fixed string with one placeholder and
// use the alias u. Anything that comes from a request belongs in the bound value.
std::optional<UserRecord> Accounts::selectOne(std::string_view where, std::string_view value) {
    auto query = store_.db().prepare(std::string(kRecordColumns) + std::string(where));
    query.bind(1, value);
    if (!query.step()) return std::nullopt;
    return readRecord(query);
}

std::optional<UserRecord> Accounts::byId(std::int64_t id) {
    auto query = store_.db().prepare(std::string(kRecordColumns) + "WHERE u.id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return readRecord(query);
}

// Reads the one column, sparing the three sums that a full record costs.
std::optional<std::string> Accounts::usernameOf(std::int64_t id) {
    auto query = store_.db().prepare("SELECT username FROM users WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

std::optional<std::int64_t> Accounts::idOfReferralCode(std::string_view code) {
    auto query = store_.db().prepare("SELECT id FROM users WHERE my_referral_code = ?");
    query.bind(1, code);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

std::optional<UserRecord> Accounts::byReferralCode(std::string_view code) {
    return selectOne("WHERE u.my_referral_code = ?", code);
}

std::optional<UserRecord> Accounts::byUsername(std::string_view username) {
    return selectOne("WHERE u.username = ?", username);
}

// Draws codes until one is free. The answer holds for the moment of the check, which is why
// finishSignup calls this inside the transaction that inserts the code.
std::string Accounts::uniqueReferralCode() {
    for (;;) {
        auto code = Secrets::randomReferralCode();
        auto query = store_.db().prepare("SELECT 1 FROM users WHERE my_referral_code = ?");
        query.bind(1, code);
        if (!query.step()) return code;
    }
}

Accounts::CodeChange Accounts::changeReferralCode(std::string_view username, std::string_view code) {
    if (!Secrets::isReferralCode(code)) return CodeChange::Malformed;
    auto outcome = CodeChange::Done;
    // A return inside this block leaves just the lambda; the method's result travels out through
    // outcome, which stays Done unless a check changes it.
    store_.db().transaction([&] {
        const auto user = byUsername(username);
        if (!user) {
            outcome = CodeChange::NoSuchPlayer;
            return;
        }
        // Must come before the search below, which would find the player's own row and report the
        // code as taken. Setting the same code again thus counts as done and writes nothing.
        if (user->myReferralCode == code) return;
        if (byReferralCode(code)) {
            outcome = CodeChange::Taken;
            return;
        }
        // Rows that name the old code follow it to the new one, or their link to this player would
        // break. That includes the player's own row if it still holds the code that sign-up put in
        // both columns.
        store_.db()
            .prepare("UPDATE users SET reference_code = ? WHERE reference_code = ?")
            .bind(1, code)
            .bind(2, user->myReferralCode)
            .run();
        store_.db().prepare("UPDATE users SET my_referral_code = ? WHERE id = ?").bind(1, code).bind(2, user->id).run();
    });
    if (outcome == CodeChange::Done) spdlog::info("accounts: the operator set the referral code of {}", username);
    return outcome;
}

std::optional<Accounts::SignupOutcome> Accounts::takenBy(const SignupForm& form) {
    // The selected comparison tells why the row matched: 1 means the name, ignoring ASCII case,
    // and 0 leaves the email as the reason.
    auto taken = store_.db().prepare("SELECT username = ? COLLATE NOCASE FROM users WHERE username = ? OR email = ?");
    taken.bind(1, form.username).bind(2, form.username).bind(3, form.email);
    if (!taken.step()) return std::nullopt;
    return taken.integer(0) ? SignupOutcome::UsernameTaken : SignupOutcome::EmailTaken;
}

// Takes a place under the sign-up limit for the address the request came from. A start without a
// refusal holds that place until finishSignup or cancelSignup settles it, so the caller must go on
// to one of them.
Accounts::SignupStart Accounts::startSignup(const SignupForm& form, std::string_view address) {
    SignupStart start;
    store_.db().transaction([&] {
        // Held from now, so sign-ups sent side by side cannot outrun the limit.
        const auto place = signups_.take(address);
        if (!place) {
            start.refusal = SignupOutcome::RateLimited;
            return;
        }
        // A taken email is let through here and comes up in finishSignup, which also tells the
        // owner. An empty result compares unequal, so a free name and email pass as well.
        if (takenBy(form) == SignupOutcome::UsernameTaken) {
            start.refusal = SignupOutcome::UsernameTaken;
            // No account will come of this request, so it must not use up the limit.
            signups_.giveBack(*place);
            return;
        }
        start.place = *place;
    });
    if (start.refusal == SignupOutcome::RateLimited) {
        spdlog::info("accounts: sign-up from {} refused: too many accounts from there", address);
    }
    return start;
}

// The hash is made by the caller beforehand, which leaves a gap since startSignup; the form is
// therefore checked again in the same transaction as the insert.
Accounts::SignupOutcome Accounts::finishSignup(const SignupForm& form, const SignupStart& start,
                                               std::string_view passwordHash) {
    auto outcome = SignupOutcome::Created;
    store_.db().transaction([&] {
        // Another sign-up may have taken the name or address while this one was hashing. A
        // taken address keeps its place under the limit, as an account made would.
        if (const auto taken = takenBy(form)) {
            outcome = *taken;
            if (outcome == SignupOutcome::UsernameTaken) cancelSignup(start);
            if (outcome == SignupOutcome::EmailTaken) noticeToTheOwnerOf(form.email);
            return;
        }
        const auto code = uniqueReferralCode();
        // The new code is bound twice: a new player's reference_code starts out as their own
        // my_referral_code.
        store_.db()
            .prepare(
                "INSERT INTO users (username, password_hash, fullname, dob, mobile, email, my_referral_code, "
                "reference_code, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, form.username)
            .bind(2, passwordHash)
            .bind(3, form.fullname)
            .bind(4, form.dob)
            .bind(5, form.mobile)
            .bind(6, form.email)
            .bind(7, code)
            .bind(8, code)
            .bind(9, store_.now())
            .run();
    });
    if (outcome == SignupOutcome::Created) spdlog::info("accounts: signed up {}", form.username);
    return outcome;
}

// Notices are limited per user id, so repeated sign-ups with one email cannot fill its owner's
// mailbox. The mail goes to the address as stored, not as typed in the form.
void Accounts::noticeToTheOwnerOf(std::string_view email) {
    auto owner = store_.db().prepare("SELECT id, username, email FROM users WHERE email = ?");
    owner.bind(1, email);
    if (!owner.step()) return;
    const auto user = owner.integer(0);
    if (!signupNotices_.take(std::to_string(user))) {
        spdlog::info("accounts: a sign-up named the address of user {} again; no notice this hour", user);
        return;
    }
    spdlog::info("accounts: a sign-up named the address of user {}; its owner is told", user);
    store_.mail().sendSignupNotice(owner.text(2), owner.text(1));
}

// Ended sessions and long-unseen addresses are of no use to anyone: each login sweeps them.
void Accounts::pruneExpired() {
    const auto now = store_.now();
    // The cut-off is the exact complement of the test in userForToken: a session created at now -
    // kSessionSeconds is already refused there, so deleting it here logs nobody out early.
    store_.db().prepare("DELETE FROM sessions WHERE created <= ?").bind(1, now - kSessionSeconds).run();
    store_.db().prepare("DELETE FROM login_addresses WHERE at <= ?").bind(1, now - kKnownAddressSeconds).run();
}

// Meant for a start that was not refused, since a refused one holds no place.
void Accounts::cancelSignup(const SignupStart& start) { signups_.giveBack(start.place); }

// Takes back the failure that startLogin counted in advance, for a login that ends without a
// verdict on the password. A start that was rate limited has no such row.
void Accounts::cancelLogin(const LoginStart& start) {
    store_.db().prepare("DELETE FROM login_attempts WHERE id = ?").bind(1, start.attempt).run();
}

// Counts the failures within the window and finds the time of the latest, which is 0 when there
// are none. Logins still being verified count too, as startLogin records them first.
Accounts::Failures Accounts::recentFailures(FailuresOf which, std::string_view username, std::string_view address) {
    // Indexed by the value of FailuresOf, so the entries must stay in that enum's order. The
    // numbered placeholders let the three binds below serve each clause, even one that leaves out
    // the name or the address.
    static constexpr std::array<std::string_view, 3> kWhere{"username = ?1 AND address = ?2", "address = ?2",
                                                            "username = ?1"};
    auto query = store_.db().prepare("SELECT COUNT(*), COALESCE(MAX(at), 0) FROM login_attempts WHERE " +
                                     std::string(kWhere[static_cast<std::size_t>(which)]) + " AND at > ?3");
    query.bind(1, username).bind(2, address).bind(3, store_.now() - kFailureWindowSeconds);
    // An aggregate without GROUP BY yields one row even when nothing matches, so there is no empty
    // case to handle.
    query.step();
    return {static_cast<int>(query.integer(0)), query.integer(1)};
}

// An address becomes known through a successful login, which finishLogin records, and is forgotten
// when kKnownAddressSeconds pass without another.
bool Accounts::knownAddress(std::string_view username, std::string_view address) {
    auto query = store_.db().prepare(
        "SELECT 1 FROM login_addresses a JOIN users u ON u.id = a.user_id WHERE u.username = ? AND a.address = ? AND "
        "a.at > ?");
    query.bind(1, username).bind(2, address).bind(3, store_.now() - kKnownAddressSeconds);
    return query.step();
}

// Returns the seconds still to wait, 0 meaning go ahead. The delay is 1 s once the free failures
// are used up and doubles with each further one. Three past that point make it 8 s: with the last
// failure at 100 and now at 103, 5 s remain.
std::int64_t Accounts::slowDown(int failures, int freeFailures, std::int64_t last, std::int64_t now) {
    if (failures < freeFailures) return 0;
    // Capping the doublings keeps the shift small however many failures there are; the longest
    // delay is 1024 s, or the failure window if that is shorter.
    const int doublings = std::min(failures - freeFailures, 10);
    const auto delay = std::min<std::int64_t>(std::int64_t{1} << doublings, kFailureWindowSeconds);
    return std::max<std::int64_t>(0, last + delay - now);
}

// Works from the hash and secrets that startLogin put into the start, without touching the store.
bool Accounts::LoginStart::passwordMatches(std::string_view password) const {
    // An unknown name costs the same hashing work as a known one, so timing does not tell
    // which names are players.
    const bool known = !hash.empty();
    // The verification must stand on the left of the &&: the other way round, an unknown name
    // would skip the hashing. The known test then makes sure that a password matching the decoy
    // still fails.
    return secrets.verifyPassword(known ? hash : secrets.decoyHash(), password) && known;
}

// Checks the limits, fetches the hash and records the attempt. The caller then runs
// passwordMatches and hands its result to finishLogin, or gives up through cancelLogin.
Accounts::LoginStart Accounts::startLogin(std::string_view username, std::string_view address) {
    LoginStart start;
    start.secrets = store_.secrets();
    const auto now = store_.now();
    const auto pair = recentFailures(FailuresOf::AccountAndAddress, username, address);
    const auto fromAddress = recentFailures(FailuresOf::Address, username, address);
    auto wait = std::max(slowDown(pair.count, kFreeFailuresPerAccountAndAddress, pair.last, now),
                         slowDown(fromAddress.count, kFreeFailuresPerAddress, fromAddress.last, now));
    // The account-wide limit is skipped for an address the player has logged in from, so failures
    // from elsewhere cannot lock the owner out there. The limits for the address still apply.
    if (wait == 0 && !knownAddress(username, address)) {
        const auto onAccount = recentFailures(FailuresOf::Account, username, address);
        wait = slowDown(onAccount.count, kFreeFailuresPerAccount, onAccount.last, now);
    }
    if (wait > 0) {
        spdlog::info("accounts: login of {} from {} refused for {} s: too many failures", username, address, wait);
        // Returns before an attempt is recorded, so asking again during the wait does not lengthen
        // it.
        start.rateLimited = true;
        return start;
    }
    {
        auto query = store_.db().prepare("SELECT password_hash FROM users WHERE username = ?");
        query.bind(1, username);
        // For an unknown name the hash stays empty, which passwordMatches takes as the sign to use
        // the decoy. The attempt is recorded all the same.
        if (query.step()) start.hash = query.text(0);
    }
    start.address = std::string(address);
    // Counted as a failure from the start, so guesses sent side by side cannot outrun the limits.
    store_.db().transaction([&] {
        store_.db()
            .prepare("DELETE FROM login_attempts WHERE at <= ?")
            .bind(1, store_.now() - kFailureWindowSeconds)
            .run();
        store_.db()
            .prepare("INSERT INTO login_attempts (username, address, at) VALUES (?, ?, ?)")
            .bind(1, username)
            .bind(2, address)
            .bind(3, store_.now())
            .run();
        // Has to follow the insert directly, as another insert in between would change the id.
        // finishLogin and cancelLogin find the row by it.
        start.attempt = store_.db().lastInsertId();
    });
    return start;
}

// On a wrong password nothing is written: the attempt recorded by startLogin simply stays and
// counts as the failure.
Accounts::Login Accounts::finishLogin(std::string_view username, const LoginStart& start, bool passwordMatches) {
    if (!passwordMatches) {
        spdlog::info("accounts: login of {} failed", username);
        return {LoginOutcome::WrongCredentials, std::nullopt, {}};
    }
    // Read again because the account may have changed or gone during the verification; if it is
    // gone, the answer is the same as for a wrong password.
    auto user = byUsername(username);
    if (!user) return {LoginOutcome::WrongCredentials, std::nullopt, {}};
    const auto token = Secrets::randomToken();
    store_.db().transaction([&] {
        // The owner is in: this address's earlier slips on the account are forgiven.
        store_.db()
            .prepare("DELETE FROM login_attempts WHERE id = ? OR (username = ? AND address = ?)")
            .bind(1, start.attempt)
            .bind(2, username)
            .bind(3, start.address)
            .run();
        store_.db()
            .prepare("INSERT OR REPLACE INTO login_addresses (user_id, address, at) VALUES (?, ?, ?)")
            .bind(1, user->id)
            .bind(2, start.address)
            .bind(3, store_.now())
            .run();
        pruneExpired();
        // The digest alone is stored, so the token returned below cannot be read back from the
        // database later.
        store_.db()
            .prepare("INSERT INTO sessions (token_hash, user_id, created) VALUES (?, ?, ?)")
            .bind(1, Secrets::digest(token))
            .bind(2, user->id)
            .bind(3, store_.now())
            .run();
    });
    spdlog::info("accounts: {} logged in", user->username);
    return {LoginOutcome::Success, std::move(user), token};
}

// A session's life runs from the login; using the token does not extend it.
std::optional<std::int64_t> Accounts::userForToken(std::string_view token) {
    if (token.empty()) return std::nullopt;
    auto query = store_.db().prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND created > ?");
    query.bind(1, Secrets::digest(token)).bind(2, store_.now() - kSessionSeconds);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

bool Accounts::logout(std::string_view token) {
    if (token.empty()) return false;
    store_.db().prepare("DELETE FROM sessions WHERE token_hash = ?").bind(1, Secrets::digest(token)).run();
    // The count belongs to the latest statement, so nothing may run between the delete and this
    // line. False means that no session had this token.
    return store_.db().changes() > 0;
}

// Returns nothing in any case, so the caller cannot tell from it whether the address belongs to a
// player.
void Accounts::requestReset(std::string_view email) {
    std::optional<std::int64_t> user;
    std::string address;
    {
        auto query = store_.db().prepare("SELECT id, email FROM users WHERE email = ?");
        query.bind(1, email);
        if (query.step()) {
            user = query.integer(0);
            address = query.text(1);
        }
    }
    if (!user) {
        spdlog::info("accounts: reset asked for an unknown address");
        return;
    }
    {
        // One mail a minute at most: the form cannot be used to flood a mailbox.
        auto recent = store_.db().prepare("SELECT 1 FROM reset_codes WHERE user_id = ? AND expires > ?");
        // The time of the last mail is derived from the code's expiry, which is that time plus
        // kResetCodeSeconds. With a gap of 60 s, a code made at 1000 blocks new ones up to 1059,
        // and at 1060 the next may go out.
        recent.bind(1, *user).bind(2, store_.now() + kResetCodeSeconds - kResetMailGapSeconds);
        if (recent.step()) {
            spdlog::info("accounts: reset for user {} asked again too soon", *user);
            return;
        }
    }
    const auto code = Secrets::randomCode(6);
    // A new code starts with no tries against it. Replacing the older one depends on user_id being
    // a unique key of the table.
    store_.db()
        .prepare("INSERT OR REPLACE INTO reset_codes (user_id, code_hash, expires, tries) VALUES (?, ?, ?, 0)")
        .bind(1, *user)
        .bind(2, Secrets::digest(code))
        .bind(3, store_.now() + kResetCodeSeconds)
        .run();
    store_.mail().sendResetCode(address, code);
}

// Tests a code without using it up, so the new password can be hashed before finishReset. An
// unknown email, an expired code, too many tries and a wrong code all give the same empty answer.
std::optional<std::int64_t> Accounts::checkResetCode(std::string_view email, std::string_view code) {
    std::int64_t user = 0;
    std::string codeHash;
    {
        auto query = store_.db().prepare(
            "SELECT r.user_id, r.code_hash FROM reset_codes r JOIN users u ON u.id = r.user_id "
            "WHERE u.email = ? AND r.expires > ? AND r.tries < ?");
        query.bind(1, email).bind(2, store_.now()).bind(3, kMaxResetTries);
        if (!query.step()) return std::nullopt;
        user = query.integer(0);
        codeHash = query.text(1);
    }
    if (Secrets::digest(code) != codeHash) {
        // Counted in the database, so the tries add up across requests; at kMaxResetTries the
        // query above no longer finds the code, and even the right one is refused.
        store_.db().prepare("UPDATE reset_codes SET tries = tries + 1 WHERE user_id = ?").bind(1, user).run();
        return std::nullopt;
    }
    return user;
}

// Repeats the conditions of checkResetCode, because the code may have expired, been replaced or
// been used since then.
Accounts::ResetOutcome Accounts::finishReset(std::int64_t user, std::string_view code, std::string_view passwordHash) {
    auto outcome = ResetOutcome::WrongCode;
    store_.db().transaction([&] {
        // Using the code up first: of two resets racing with it, only one gets through.
        store_.db()
            .prepare("DELETE FROM reset_codes WHERE user_id = ? AND code_hash = ? AND expires > ? AND tries < ?")
            .bind(1, user)
            .bind(2, Secrets::digest(code))
            .bind(3, store_.now())
            .bind(4, kMaxResetTries)
            .run();
        // No row deleted means the code was not valid any more; outcome is still WrongCode, and
        // password and sessions stay as they were.
        if (store_.db().changes() == 0) return;
        store_.db()
            .prepare("UPDATE users SET password_hash = ? WHERE id = ?")
            .bind(1, passwordHash)
            .bind(2, user)
            .run();
        // A reset ends every open session: whoever knew the old password is logged out.
        store_.db().prepare("DELETE FROM sessions WHERE user_id = ?").bind(1, user).run();
        outcome = ResetOutcome::Done;
    });
    if (outcome == ResetOutcome::Done) spdlog::info("accounts: password of user {} reset", user);
    return outcome;
}

}  // namespace server

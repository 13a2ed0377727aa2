#pragma once
// Sign-up with a per-address limit, login with failures slowed down per account and address
// together, per address, and per account for addresses it never logged in from; session
// tokens with logout, and the password reset by an e-mailed one-time code.
//
// Neither the sign-up nor the reset tells whether an e-mail address has an account: a sign-up
// naming one goes through the same steps (the limit, the hashing) as a new one, makes nothing
// and mails the owner a notice instead. A taken user name is said: names are public.
//
// Failures slow down, they never lock: past a threshold the next try waits a delay that
// doubles with each failure (at most the window). An account's failures from elsewhere never
// slow its owner at an address the account logged in from.
//
// Sign-up, login and reset each come in two halves around their password hashing, so that
// the hashing may run on another thread while every use of the store stays on the caller's:
// start...() makes the cheap checks and holds its place under the limits; finish...() takes
// the hashing's result, checks again what may have changed meanwhile, and writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/RateLimit.hpp"
#include "server/store/Secrets.hpp"
#include "server/store/Store.hpp"
#include "server/store/UserRecord.hpp"

namespace server {

struct SignupForm {
    std::string username, password, fullname, dob, mobile, email;
};

class Accounts {
public:
    static constexpr int kFreeFailuresPerAccountAndAddress = 5;
    static constexpr int kFreeFailuresPerAddress = 20;
    static constexpr int kFreeFailuresPerAccount = 20;  // from addresses it never logged in from
    static constexpr std::int64_t kFailureWindowSeconds = std::int64_t{15} * 60;
    static constexpr std::int64_t kKnownAddressSeconds = std::int64_t{30} * 24 * 3600;
    static constexpr int kMaxSignupsPerAddress = 5;
    static constexpr std::int64_t kSignupWindowSeconds = 3600;
    static constexpr std::int64_t kResetCodeSeconds = std::int64_t{15} * 60;
    static constexpr std::int64_t kResetMailGapSeconds = 60;
    static constexpr int kMaxResetTries = 5;
    static constexpr std::int64_t kSignupNoticeGapSeconds = 3600;  // one notice an hour per account
    static constexpr std::int64_t kSessionSeconds = std::int64_t{30} * 24 * 3600;

    // EmailTaken made no account; it is to be answered as Created.
    enum class SignupOutcome { Created, UsernameTaken, EmailTaken, RateLimited, Busy };
    enum class LoginOutcome { Success, WrongCredentials, RateLimited };
    enum class ResetOutcome { Done, WrongCode };
    enum class CodeChange { Done, NoSuchPlayer, Malformed, Taken };

    struct SignupStart {
        std::optional<SignupOutcome> refusal;  // set: refused before any hashing
        std::int64_t place = 0;                // the row counting this sign-up against its address
    };

    // What a login's password check needs, copied, so the check may run on any thread.
    struct LoginStart {
        bool rateLimited = false;
        std::int64_t attempt = 0;  // counted as a failure until the login succeeds
        std::string address;
        std::string hash;  // empty: no account has this name
        Secrets secrets;
        bool passwordMatches(std::string_view password) const;
    };

    struct Login {
        LoginOutcome outcome;
        std::optional<UserRecord> user;
        std::string token;  // only on success; the store keeps its digest
    };

    explicit Accounts(Store& store)
        : store_(store),
          signups_(store, {"signup", kMaxSignupsPerAddress, kSignupWindowSeconds}),
          signupNotices_(store, {"signup_notice", 1, kSignupNoticeGapSeconds}) {}

    const Secrets& secrets() const { return store_.secrets(); }

    SignupStart startSignup(const SignupForm& form, std::string_view address);
    SignupOutcome finishSignup(const SignupForm& form, const SignupStart& start, std::string_view passwordHash);
    // Gives back the place of a sign-up that could not be hashed now.
    void cancelSignup(const SignupStart& start);

    LoginStart startLogin(std::string_view username, std::string_view address);
    Login finishLogin(std::string_view username, const LoginStart& start, bool passwordMatches);
    // A login that could not be checked now counts as no failure.
    void cancelLogin(const LoginStart& start);

    std::optional<std::int64_t> userForToken(std::string_view token);
    // Ends the session of this token; false when there was none.
    bool logout(std::string_view token);
    // Seconds the next try must still wait after `failures` failures, the last at `last`.
    static std::int64_t slowDown(int failures, int freeFailures, std::int64_t last, std::int64_t now);

    std::optional<UserRecord> byId(std::int64_t id);
    // The name alone, for paths that need no more of the record than that it exists.
    std::optional<std::string> usernameOf(std::int64_t id);
    std::optional<UserRecord> byReferralCode(std::string_view code);
    // The id alone, for paths that only check whose code it is (no record and no sums read).
    std::optional<std::int64_t> idOfReferralCode(std::string_view code);
    std::optional<UserRecord> byUsername(std::string_view username);

    // The operator gives a player a code of his choosing, made like the ones the server makes
    // and no one else's; codes that named the old one (his own reference) follow it. A phone
    // logged in with the old code reads its record again after its next login.
    CodeChange changeReferralCode(std::string_view username, std::string_view code);

    // Mails a fresh code when the address belongs to a player; says nothing either way.
    void requestReset(std::string_view email);
    // The player whose mailed code this is; a wrong code uses up one of its tries.
    std::optional<std::int64_t> checkResetCode(std::string_view email, std::string_view code);
    // Sets the new password if the code is still unused and unexpired, and ends every session.
    ResetOutcome finishReset(std::int64_t user, std::string_view code, std::string_view passwordHash);

private:
    struct Failures {
        int count = 0;
        std::int64_t last = 0;
    };
    enum class FailuresOf { AccountAndAddress, Address, Account };
    Failures recentFailures(FailuresOf which, std::string_view username, std::string_view address);
    bool knownAddress(std::string_view username, std::string_view address);
    void pruneExpired();
    std::optional<SignupOutcome> takenBy(const SignupForm& form);
    void noticeToTheOwnerOf(std::string_view email);
    std::optional<UserRecord> selectOne(std::string_view where, std::string_view value);
    std::string uniqueReferralCode();

    Store& store_;
    RateLimit signups_;        // per client address, over both sign-up forms
    RateLimit signupNotices_;  // per account, so the sign-up cannot flood a mailbox
};

}  // namespace server

#pragma once
// Sign-up, login with per-account and per-address rate limits, session tokens, and the
// password reset by an e-mailed one-time code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/Store.hpp"
#include "server/store/UserRecord.hpp"

namespace server {

struct SignupForm {
    std::string username, password, fullname, dob, mobile, email;
};

class Accounts {
public:
    static constexpr int kMaxFailuresPerAccount = 5;
    static constexpr int kMaxFailuresPerAddress = 20;
    static constexpr std::int64_t kFailureWindowSeconds = 15 * 60;
    static constexpr std::int64_t kResetCodeSeconds = 15 * 60;
    static constexpr std::int64_t kResetMailGapSeconds = 60;
    static constexpr int kMaxResetTries = 5;
    static constexpr std::int64_t kSessionSeconds = 30 * 24 * 3600;

    enum class SignupOutcome { Created, UsernameTaken, EmailTaken };
    enum class LoginOutcome { Success, WrongCredentials, RateLimited };
    enum class ResetOutcome { Done, WrongCode };

    struct Login {
        LoginOutcome outcome;
        std::optional<UserRecord> user;
        std::string token;  // only on success; the store keeps its digest
    };

    explicit Accounts(Store& store) : store_(store) {}

    SignupOutcome signup(const SignupForm& form);
    Login login(std::string_view username, std::string_view password, std::string_view address);
    std::optional<std::int64_t> userForToken(std::string_view token);

    std::optional<UserRecord> byId(std::int64_t id);
    std::optional<UserRecord> byReferralCode(std::string_view code);
    std::optional<UserRecord> byUsername(std::string_view username);

    // Mails a fresh code when the address belongs to a player; says nothing either way.
    void requestReset(std::string_view email);
    ResetOutcome resetPassword(std::string_view email, std::string_view code, std::string_view newPassword);

private:
    int recentFailures(std::string_view column, std::string_view value);
    std::optional<UserRecord> selectOne(std::string_view where, std::string_view value);
    std::string uniqueReferralCode();
    const std::string& unknownUserHash();

    Store& store_;
    std::string unknownUserHash_;
};

}  // namespace server

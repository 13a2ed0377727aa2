#pragma once
// The account requests: login, sign-up, the forgotten password and its reset, logout, and
// the profile the player shows others (the avatars offered, the name and avatar saved). Each
// request is built here and its answer read into a typed result; what a screen shows of it
// is the screen's.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/JsonAnswer.hpp"

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;

// How an account request ended.
enum class AccountOutcome {
    Accepted,     // the endpoint's success test passed
    Refused,      // the server answered and said no (its message says why)
    Unreachable,  // no answer arrived
    Unreadable,   // an answer that is not what the endpoint answers
};

struct AccountAnswer {
    AccountOutcome outcome = AccountOutcome::Unreadable;
    std::string message;  // the server's, when it sent one
    std::string status;
    bool accepted() const { return outcome == AccountOutcome::Accepted; }
};

// A login's answer: the flat-text values of the account, and the whole record as JSON.
struct LoginAnswer : AccountAnswer {
    // A refusal the server gave outright (wrong password, "False", an HTTP error): not worth
    // waiting on.
    bool refusedOutright = false;
    std::string username, coins, onlineAmount, offlineAmount, referralCode, uid, referenceCode;
    std::optional<JsonAnswer> record;
};

struct SignupAnswer : AccountAnswer {
    std::optional<std::string> referenceCode;  // only a created account carries it
};

// What the sign-up panel's inputs hold, as typed.
struct SignUpForm {
    std::string username;
    std::string password;
    std::string fullname;
    std::string day;
    std::string month;
    std::string year;
    std::string mobile;
    std::string email;
};

struct OfferedAvatar {
    int id = 0;  // the avatar index the rooms share
    std::string name;
    std::string imagePath;  // a picture the game carries, by name, or a URL
};

class AccountClient {
public:
    using Request = std::shared_ptr<platform::WebRequest>;

    static Request login(const BackendSettings& settings, const std::string& username, const std::string& password);
    static LoginAnswer readLogin(const platform::WebRequest& request);

    // `appVersion` travels as the form's vcode, the deployment's app token as its token.
    static Request signup(const BackendSettings& settings, const SignUpForm& form, const std::string& appVersion);
    static SignupAnswer readSignup(const platform::WebRequest& request);

    static Request forgotPassword(const BackendSettings& settings, const std::string& email);
    static AccountAnswer readForgotPassword(const platform::WebRequest& request);
    static Request resetPassword(const BackendSettings& settings, const std::string& email, const std::string& otp,
                                 const std::string& password, const std::string& confirm);
    static AccountAnswer readResetPassword(const platform::WebRequest& request);

    // Ends the session the request carries.
    static Request logout(const BackendSettings& settings);

    static Request avatarList(const BackendSettings& settings);
    // Nothing when the answer is not a list; entries that name none of the game's avatars are left out.
    static std::optional<std::vector<OfferedAvatar>> readAvatars(std::string_view body);
    static Request saveProfile(const BackendSettings& settings, const std::string& uid, const std::string& name,
                               int avatar);
    static AccountAnswer readSaveProfile(const platform::WebRequest& request);

    // A failed request's outcome: no answer at all, or an answer refusing it.
    static AccountOutcome failureOf(const platform::WebRequest& request);
};

}  // namespace backend

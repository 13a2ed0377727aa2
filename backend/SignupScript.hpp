#pragma once
// The older sign-up form: checks what was typed, registers the account on the plans server
// and, a little later, shows the player's name (and balance) from the plans server's record of
// the account logged in. The sign-up's answer names no account (it answers alike whether or
// not the e-mail address had one): the login gives the user id.
#include <memory>
#include <string>
#include <string_view>

#include "backend/BackendSettings.hpp"
#include "backend/EmailPattern.hpp"
#include "platform/Component.hpp"
#include "platform/Text.hpp"

namespace platform {
class SceneObject;
class WebRequest;
}  // namespace platform

namespace backend {

// What the older sign-up panel's inputs hold, as typed.
struct OlderSignUpForm {
    std::string name;
    std::string emailId;
    std::string password;
    std::string confirmPassword;
    std::string mobileNumber;
    std::string city;  // sent as the pin code
    std::string refferalCode;
};

class SignupScript : public platform::Component {
public:
    static constexpr std::string_view kSignUpKey = "SignUp";
    static constexpr double kErrorClearSeconds = 2.0;
    static constexpr std::size_t kMinPassword = 6;
    static constexpr std::size_t kMaxPassword = 12;
    static constexpr std::string_view kPasswordSpecials = "~!@#$%^&*()_-";
    static constexpr std::string_view kMatchEmailPattern = EmailPattern::kPattern;
    // The record is asked for this long after a sign-up, once the account has settled.
    static constexpr double kProfileDelaySeconds = 10.8;

    BackendSettings settings;
    platform::Text* errorMsg = nullptr;
    // Any of these may be missing from a screen.
    platform::SceneObject* signupPanel = nullptr;
    platform::SceneObject* loginPanel = nullptr;
    platform::Text* player = nullptr;
    platform::Text* coin = nullptr;

    // The last answer's message and status.
    std::string results;
    std::string status;
    // From the player's record. The balance is taken only once `coins` holds one already.
    std::string playerName;
    std::string coins;

    static bool validateEmail(std::string_view text) { return EmailPattern::matches(text); }

    void OnRegisterBtnClick(OlderSignUpForm form);
    // Waits, then shows the record of the account logged in.
    void OnPlayerProfileData();
    bool requestInFlight() const { return inFlight_; }

private:
    static std::string registerQuery(const OlderSignUpForm& form);
    void showError(std::string_view message);
    void restartErrorClear();
    platform::Task clearErrorLater();
    platform::Task registerAnswer(std::shared_ptr<platform::WebRequest> request);
    void showSignupComplete();
    std::shared_ptr<platform::WebRequest> sendProfileRequest();
    platform::Task profileData();
    void readProfile(const platform::WebRequest& request);

    platform::Scheduler::Id errorClear_{};
    platform::Scheduler::Id profile_{};
    bool inFlight_ = false;
};

}  // namespace backend

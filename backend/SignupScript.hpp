#pragma once
// The older sign-up form: checks what was typed, registers the account on the plans server
// and keeps the user id it answers with as the "token" preference.
#include <memory>
#include <string>
#include <string_view>

#include "backend/BackendSettings.hpp"
#include "platform/Component.hpp"
#include "platform/Text.hpp"

namespace platform {
class WebRequest;
}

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
    static constexpr std::string_view kTokenKey = "token";
    static constexpr std::string_view kSignUpKey = "SignUp";
    static constexpr double kErrorClearSeconds = 2.0;
    static constexpr std::size_t kMinPassword = 6;
    static constexpr std::size_t kMaxPassword = 12;

    BackendSettings settings;
    platform::Text* errorMsg = nullptr;

    // The last answer's message and status.
    std::string results;
    std::string status;

    void OnRegisterBtnClick(OlderSignUpForm form);
    bool requestInFlight() const { return inFlight_; }

private:
    static std::string registerQuery(const OlderSignUpForm& form);
    void showError(std::string_view message);
    void restartErrorClear();
    platform::Task clearErrorLater();
    platform::Task registerAnswer(std::shared_ptr<platform::WebRequest> request);

    platform::Scheduler::Id errorClear_{};
    bool inFlight_ = false;
};

}  // namespace backend

#pragma once
// What a step of an account flow asks the login screen to show: the form in sight, a message
// beside the form it concerns, the loading overlay and the start-up pages, the inputs to empty
// (and a user name to type into the login form) and a question for the player. The APIManager reports steps to the
// login screen's view, which alone knows the widgets.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialog.hpp"

namespace backend {

struct LoginStep {
    // `None` hides every form: the menu or the start-up's loading page follows.
    enum class Form { None, Login, SignUp, SignUpDone, ForgotPassword, ChangePassword };
    // Beside the form it concerns, or the age notice laid over the sign-up form.
    enum class Place { Login, SignUp, ForgotPassword, ChangePassword, AgeNotice };
    using Tone = platform::Dialog::Tone;

    struct Message {
        Place place = Place::Login;
        std::string text;
        Tone tone = Tone::Error;
    };
    // Asked in the screen's dialog: the action button runs `action`.
    struct Question {
        std::string text;
        std::string actionText;
        std::function<void()> action;
        std::string closeText;
        Tone tone = Tone::Error;
    };

    std::optional<Form> form;    // shown alone; unset leaves the forms as they are
    bool clearMessages = false;  // the player acts again: the messages of every form go
    std::optional<Message> message;
    std::optional<bool> loading;      // the requests' loading overlay
    std::optional<bool> loadingPage;  // the start-up's loading page
    bool hideSplash = false;
    std::vector<Form> emptied;             // the forms whose inputs are emptied
    std::optional<std::string> loginName;  // then typed into the login form's user name
    std::optional<Question> question;
};

// The login screen as the account flows see it.
class LoginView {
public:
    virtual void showStep(const LoginStep& step) = 0;

protected:
    ~LoginView() = default;
};

}  // namespace backend

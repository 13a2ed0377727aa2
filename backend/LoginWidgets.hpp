#pragma once
// The login screen's panels, message labels and inputs that the account flows show, hide,
// fill and empty. The screen that owns them hands them to the APIManager while it exists;
// every member may be absent.
namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace backend {

struct LoginWidgets {
    platform::SceneObject* LoginPanel = nullptr;
    platform::SceneObject* SignupPanel = nullptr;
    platform::SceneObject* successPanel = nullptr;
    platform::SceneObject* choosePanel = nullptr;
    platform::SceneObject* forgetPasswordPanel = nullptr;
    platform::SceneObject* changePasswordPanel = nullptr;
    platform::SceneObject* error = nullptr;  // the age notice
    platform::SceneObject* loadinPanel = nullptr;
    platform::SceneObject* LoadingPage = nullptr;
    platform::SceneObject* splashCanvas = nullptr;

    platform::Text* loginerror = nullptr;
    platform::Text* errorMsg = nullptr;
    platform::Text* ferrorText = nullptr;
    platform::Text* cerrorText = nullptr;
    platform::Text* disText = nullptr;

    // Login.
    platform::Text* emailId = nullptr;
    platform::Text* password = nullptr;
    // Sign-up; `confirmPassword` holds the full name.
    platform::Text* name = nullptr;
    platform::Text* SignUppassword = nullptr;
    platform::Text* confirmPassword = nullptr;
    platform::Text* date = nullptr;
    platform::Text* month = nullptr;
    platform::Text* year = nullptr;
    platform::Text* mobileNumber = nullptr;
    platform::Text* emailIdR = nullptr;
    // Forgotten password, then its reset with the mailed code.
    platform::Text* forgotPasswordEmail = nullptr;
    platform::Text* changeForgetPasswordEmail = nullptr;
    platform::Text* otp = nullptr;
    platform::Text* psswrd = nullptr;
    platform::Text* cpasswrd = nullptr;
};

}  // namespace backend

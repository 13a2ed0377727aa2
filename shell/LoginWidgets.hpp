#pragma once
// The login screen's panels, message labels and inputs, which it shows, hides, fills and
// empties as the account flows' steps say; every member may be absent.
namespace platform {
class Dialog;
class InputField;
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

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
    platform::Dialog* dialog = nullptr;  // questions the player answers: retry a saved login

    platform::Text* loginerror = nullptr;
    platform::Text* errorMsg = nullptr;
    platform::Text* ferrorText = nullptr;
    platform::Text* cerrorText = nullptr;
    platform::Text* disText = nullptr;

    // Login.
    platform::InputField* emailId = nullptr;
    platform::InputField* password = nullptr;
    // Sign-up; `confirmPassword` holds the full name.
    platform::InputField* name = nullptr;
    platform::InputField* SignUppassword = nullptr;
    platform::InputField* confirmPassword = nullptr;
    platform::InputField* date = nullptr;
    platform::InputField* month = nullptr;
    platform::InputField* year = nullptr;
    platform::InputField* mobileNumber = nullptr;
    platform::InputField* emailIdR = nullptr;
    // Forgotten password, then its reset with the mailed code.
    platform::InputField* forgotPasswordEmail = nullptr;
    platform::InputField* changeForgetPasswordEmail = nullptr;
    platform::InputField* otp = nullptr;
    platform::InputField* changedPassword = nullptr;
    platform::InputField* changedPasswordAgain = nullptr;
};

}  // namespace shell

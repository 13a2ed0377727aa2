#include "scenes/LoginSplashBuilder.hpp"

#include <functional>
#include <memory>
#include <string>

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendCoinLedger.hpp"
#include "backend/BackendPackPurchases.hpp"
#include "backend/BackendSettings.hpp"
#include "online/GameBackendClient.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/OnScreenKeyboardBuilder.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"

namespace scenes {

namespace {

using Content = platform::InputField::Content;

constexpr float kPanelWidth = 900;
constexpr float kRowHeight = 120;
constexpr float kRowGap = 20;
// Panels hang from just below the logo's plate (centred at 720, 360 high), so that even the
// sign-up form, the tallest, leaves the game's name in sight.
constexpr float kPanelTop = 720 - 180 - 20;

constexpr float panelHeight(int rows) { return static_cast<float>(rows) * (kRowHeight + kRowGap) + kRowGap; }

// Panels are hidden until a flow shows them.
platform::SceneObject& panel(platform::SceneObject& parent, const std::string& name, int rows) {
    auto& p = parent.addChild(name);
    p.transform().size = {kPanelWidth, panelHeight(rows)};
    p.transform().position = {0, kPanelTop - panelHeight(rows) / 2};
    p.addComponent<platform::Image>("form_panel");
    p.setActive(false);
    return p;
}

platform::SceneObject& fullScreen(platform::SceneObject& parent, const std::string& name, const char* sprite) {
    auto& o = parent.addChild(name);
    o.transform().size = {1080, 1920};
    o.addComponent<platform::Image>(sprite);
    return o;
}

// Rows stack downwards from the top of their panel.
platform::Vec2 row(const platform::SceneObject& panel, int index) {
    const float top = panel.transform().size.y / 2;
    return {0, top - kRowGap - kRowHeight / 2 - static_cast<float>(index) * (kRowHeight + kRowGap)};
}

platform::Text& label(platform::SceneObject& panel, const std::string& name, int index, platform::Colour colour) {
    auto& l = panel.addChild(name);
    l.transform().position = row(panel, index);
    l.transform().size = {kPanelWidth - 100, kRowHeight};
    auto& text = l.addComponent<platform::Text>();
    text.colour = colour;
    return text;
}

// An input box in the lower part of the row, its caption above it.
platform::InputField* field(platform::SceneObject& panel, const std::string& name, const std::string& caption,
                            int index,
                            platform::InputField::Content content = platform::InputField::Content::Standard) {
    constexpr float kBoxHeight = 84;
    const platform::Vec2 at = row(panel, index) - platform::Vec2{0, (kRowHeight - kBoxHeight) / 2};
    return &SceneParts::inputField(panel, name, caption, at, kPanelWidth - 100, content);
}

void button(platform::SceneObject& panel, const std::string& name, const std::string& caption, int index, int column,
            std::function<void()> action) {
    const float x = (column == 0 ? -1.0f : 1.0f) * (TextButton::kSize.x + 40) / 2;
    TextButton::add(panel, name, caption, {x, row(panel, index).y}, std::move(action));
}

}  // namespace

backend::APIManager* LoginSplashBuilder::existingApi(platform::Device& device) {
    auto* root = device.findPath(kBackendRoot);
    return root ? root->get<backend::APIManager>() : nullptr;
}

backend::APIManager& LoginSplashBuilder::persistentApi(platform::Device& device) {
    if (auto* api = existingApi(device)) return *api;
    auto& root = device.createRoot(kBackendRoot);
    device.keepAcrossLoads(root);
    auto& api = root.addComponent<backend::APIManager>();
    api.settings = backend::BackendSettings::of(device);
    api.onSignedIn = [](const match::DeploymentSettings& deployment, const std::string& accountSession) {
        online::OnlineManager::instance().Login(deployment, accountSession);
    };
    api.onSignedOut = [] { online::OnlineManager::instance().DisconnectFromService(); };
    device.service<backend::AccountFields>().appLink = api.settings.deployment().appLink();
    // Made before every scene's own roots, so drawn beneath them: a backdrop while scenes change.
    auto& splash = fullScreen(root, "OnlineSplash", "background");
    splash.setActive(false);
    api.onlineSplashCanvas = &splash;
    return api;
}

LoginSplash LoginSplashBuilder::build(platform::Device& device) {
    device.installService<match::CoinLedger>(std::make_unique<backend::BackendCoinLedger>(device));
    device.installService<match::PackPurchases>(std::make_unique<backend::BackendPackPurchases>(device));
    // The game-backend service shares the account server's listener.
    device.installService<match::GameBackend>(std::make_unique<online::GameBackendClient>(
        device, backend::BackendSettings::of(device).baseUrl(backend::Server::Account)));
    // The rooms over the network, connected once the game-backend login brings a token.
    if (!dynamic_cast<platform::EnetRealtimeClient*>(device.findService<platform::RealtimeClient>()))
        device.installService<platform::RealtimeClient>(std::make_unique<platform::EnetRealtimeClient>(device));
    LoginSplash scene;
    scene.api = &persistentApi(device);
    OnlineScreensBuilder::connectionWindows(device);

    auto& canvas = device.createRoot(kCanvasRoot);
    canvas.transform().size = {1080, 1920};
    canvas.addComponent<platform::Image>("background");
    auto& keyboard = OnScreenKeyboardBuilder::attach(canvas);
    auto& screen = canvas.addComponent<shell::LoginScreen>();
    screen.api = scene.api;
    scene.screen = &screen;
    auto& w = screen.widgets;

    w.splashCanvas = &fullScreen(canvas, "SplashCanvas", "background");
    SceneParts::label(*w.splashCanvas, "Tagline", {0, 0}, {900, 80}, "Ludo played for coins", 52);
    // Above the splash and the panels' tops alike, so the name is in sight from the first frame.
    SceneParts::logo(canvas, {0, 720});
    w.choosePanel = &canvas.addChild("ChoosePanel");
    buildLoginPanel(canvas, screen);
    buildSignUpPanels(canvas, screen);
    buildPasswordPanels(canvas, screen);
    // Over the panels, beneath the loading pages and dialogs that block every tap.
    OnScreenKeyboardBuilder::layOut(canvas, keyboard);

    // The start-up's loading page, then the requests' loading panel over everything.
    // Both take the taps meant for the panels beneath: nothing is sent twice, and no guest
    // login slips in under a login on its way.
    w.LoadingPage = &DialogBuilder::loadingOverlay(canvas, "LoadingPage");
    w.loadinPanel = &DialogBuilder::loadingOverlay(canvas, "LoadingPanel");
    w.dialog = &DialogBuilder::add(canvas);
    return scene;
}

void LoginSplashBuilder::buildLoginPanel(platform::SceneObject& canvas, shell::LoginScreen& screen) {
    auto& w = screen.widgets;
    auto& login = panel(canvas, "LoginPanel", 6);
    w.LoginPanel = &login;
    w.emailId = field(login, "Username", "User name", 0);
    w.password = field(login, "Password", "Password", 1, Content::Password);
    w.password->addSubmitListener([&screen] { screen.logIn(); });
    w.loginerror = &label(login, "Error", 2, platform::Dialog::kErrorInk);
    button(login, "Login", "Log in", 3, 0, [&screen] { screen.logIn(); });
    button(login, "SignUp", "Sign up", 3, 1, [&screen] { screen.showSignUp(); });
    button(login, "Guest", "Play as guest", 4, 0, [&screen] { screen.playAsGuest(); });
    button(login, "ForgotPassword", "Forgot password", 4, 1, [&screen] { screen.showForgotPassword(); });
}

void LoginSplashBuilder::buildSignUpPanels(platform::SceneObject& canvas, shell::LoginScreen& screen) {
    auto& w = screen.widgets;
    auto& signUp = panel(canvas, "SignUpPanel", 10);
    w.SignupPanel = &signUp;
    w.name = field(signUp, "Username", "User name", 0);
    w.SignUppassword = field(signUp, "Password", "Password", 1, Content::Password);
    w.confirmPassword = field(signUp, "Fullname", "Full name", 2);
    w.date = field(signUp, "Day", "Day of birth", 3, Content::Number);
    w.month = field(signUp, "Month", "Month of birth", 4, Content::Number);
    w.year = field(signUp, "Year", "Year of birth", 5, Content::Number);
    w.mobileNumber = field(signUp, "Mobile", "Mobile number", 6, Content::Number);
    w.emailIdR = field(signUp, "Email", "E-mail", 7, Content::Email);
    w.emailIdR->addSubmitListener([&screen] { screen.submitSignUp(); });
    w.errorMsg = &label(signUp, "Error", 8, platform::Dialog::kErrorInk);
    button(signUp, "Register", "Sign up", 9, 0, [&screen] { screen.submitSignUp(); });
    button(signUp, "Back", "Back", 9, 1, [&screen] { screen.showLogin(); });

    auto& success = panel(canvas, "SuccessPanel", 2);
    w.successPanel = &success;
    label(success, "Message", 0, {1, 1, 1, 1}).text = "Signed up. Log in with your new account.";

    // A box over the dimmed form, which takes no taps until it is closed (OK or the back key).
    auto& notice = DialogBuilder::panel(canvas, "AgeNotice");
    w.error = &notice;
    auto& box = panel(notice, "Box", 2);
    box.transform().position = {};
    box.setActive(true);
    w.disText = &label(box, "Text", 0, platform::Dialog::kErrorInk);
    TextButton::add(box, "Close", "OK", {0, row(box, 1).y}, [&screen] { screen.closeAgeNotice(); });
}

void LoginSplashBuilder::buildPasswordPanels(platform::SceneObject& canvas, shell::LoginScreen& screen) {
    auto& w = screen.widgets;
    // The password messages stay in sight when their panel gives way to the next one: beneath
    // the taller of the two panels, one above the other, clear of the logo and of the forms.
    constexpr int kChangeRows = 5;
    const float belowForms = kPanelTop - panelHeight(kChangeRows) - kRowGap - kRowHeight / 2;
    w.ferrorText = &label(canvas, "PasswordNotice", 0, platform::Dialog::kErrorInk);
    w.ferrorText->object().transform().position = {0, belowForms};
    w.cerrorText = &label(canvas, "NewPasswordNotice", 0, platform::Dialog::kErrorInk);
    w.cerrorText->object().transform().position = {0, belowForms - kRowHeight};
    auto& forgot = panel(canvas, "ForgotPasswordPanel", 2);
    w.forgetPasswordPanel = &forgot;
    w.forgotPasswordEmail = field(forgot, "Email", "E-mail of your account", 0, Content::Email);
    w.forgotPasswordEmail->addSubmitListener([&screen] { screen.requestPasswordCode(); });
    button(forgot, "Send", "Send code", 1, 0, [&screen] { screen.requestPasswordCode(); });
    button(forgot, "Back", "Back", 1, 1, [&screen] { screen.showLogin(); });

    auto& change = panel(canvas, "ChangePasswordPanel", kChangeRows);
    w.changePasswordPanel = &change;
    w.changeForgetPasswordEmail = field(change, "Email", "E-mail", 0, Content::Email);
    w.otp = field(change, "Code", "Code from the e-mail", 1);
    w.changedPassword = field(change, "Password", "New password", 2, Content::Password);
    w.changedPasswordAgain = field(change, "Confirm", "New password again", 3, Content::Password);
    w.changedPasswordAgain->addSubmitListener([&screen] { screen.changePassword(); });
    button(change, "Change", "Change password", 4, 0, [&screen] { screen.changePassword(); });
    button(change, "Back", "Back", 4, 1, [&screen] { screen.showLogin(); });
}

void LoginSplashBuilder::registerScene(platform::Device& device) {
    device.sceneRegistry().add(kName, kBuildIndex, [](platform::Device& d) { build(d); });
}

}  // namespace scenes

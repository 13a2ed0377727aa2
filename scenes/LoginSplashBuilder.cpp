#include "scenes/LoginSplashBuilder.hpp"

#include <functional>
#include <memory>
#include <string>

#include "backend/APIManager.hpp"
#include "backend/BackendCoinLedger.hpp"
#include "backend/BackendSettings.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace scenes {

namespace {

constexpr float kPanelWidth = 900;
constexpr float kRowHeight = 120;
constexpr float kRowGap = 30;

platform::SceneObject& panel(platform::SceneObject& parent, const std::string& name, float height) {
    auto& p = parent.addChild(name);
    p.transform().size = {kPanelWidth, height};
    p.addComponent<platform::Image>("info_panel");
    return p;
}

// Rows stack downwards from the top of their panel.
platform::Vec2 row(int index, float panelHeight) {
    return {0, panelHeight / 2 - kRowGap - kRowHeight / 2 - static_cast<float>(index) * (kRowHeight + kRowGap)};
}

platform::Text& field(platform::SceneObject& parent, const std::string& name, int index, float panelHeight) {
    auto& f = parent.addChild(name);
    f.transform().position = row(index, panelHeight);
    f.transform().size = {kPanelWidth - 100, kRowHeight};
    auto& text = f.addComponent<platform::Text>();
    text.colour = {0, 0, 0, 1};
    return text;
}

void button(platform::SceneObject& parent, const std::string& name, const std::string& label, platform::Vec2 position,
            std::function<void()> action) {
    auto& b = parent.addChild(name);
    b.transform().position = position;
    b.transform().size = {380, kRowHeight};
    b.addComponent<platform::Image>("chat_text_button");
    b.addComponent<platform::Button>().addListener(std::move(action));
    b.addChild("Label").addComponent<platform::Text>(label);
}

}  // namespace

backend::APIManager& LoginSplashBuilder::persistentApi(platform::Device& device) {
    if (auto* root = device.findPath(kBackendRoot))
        if (auto* api = root->get<backend::APIManager>()) return *api;
    auto& root = device.createRoot(kBackendRoot);
    device.keepAcrossLoads(root);
    auto& api = root.addComponent<backend::APIManager>();
    api.settings = backend::BackendSettings::loadFromDataDir(device.dataDir());
    auto& error = root.addChild("ErrorLabel");
    error.transform().position = {0, -800};
    error.transform().size = {kPanelWidth, kRowHeight};
    api.errorLabel = &error.addComponent<platform::Text>();
    api.errorLabel->colour = {1, 0.2f, 0.2f, 1};
    auto& loading = root.addChild("LoadingPanel");
    loading.transform().size = {1080, 1920};
    loading.addComponent<platform::Image>("loading");
    loading.setActive(false);
    api.loadingPanel = &loading;
    return api;
}

LoginSplash LoginSplashBuilder::build(platform::Device& device) {
    device.installService<match::CoinLedger>(std::make_unique<backend::BackendCoinLedger>(device));
    LoginSplash scene;
    scene.api = &persistentApi(device);

    auto& canvas = device.createRoot(kCanvasRoot);
    canvas.transform().size = {1080, 1920};
    canvas.addComponent<platform::Image>("background");
    auto& screen = canvas.addComponent<LoginScreen>();
    screen.api = scene.api;
    scene.screen = &screen;

    auto& splash = canvas.addChild("SplashCanvas");
    splash.transform().size = {1080, 1920};
    splash.addComponent<platform::Image>("stars");
    screen.splashCanvas = &splash;

    auto& chooser = canvas.addChild("ChoosePanel");
    chooser.transform().size = {kPanelWidth, 300};
    screen.choosePanel = &chooser;

    // The start-up's own loading page: it ends with the scene, unlike the requests' panel.
    auto& loading = canvas.addChild("LoadingPage");
    loading.transform().size = {1080, 1920};
    loading.addComponent<platform::Image>("loading");
    loading.setActive(false);
    screen.loadingPage = &loading;

    constexpr float kLoginHeight = 7 * (kRowHeight + kRowGap) + kRowGap;
    auto& login = panel(canvas, "LoginPanel", kLoginHeight);
    buildLoginPanel(login, screen);
    login.setActive(false);
    screen.loginPanel = &login;

    constexpr float kSignUpHeight = 10 * (kRowHeight + kRowGap) + kRowGap;
    auto& signUp = panel(canvas, "SignUpPanel", kSignUpHeight);
    buildSignUpPanel(signUp, screen);
    signUp.setActive(false);
    screen.signUpPanel = &signUp;
    return scene;
}

void LoginSplashBuilder::buildLoginPanel(platform::SceneObject& login, LoginScreen& screen) {
    const float h = login.transform().size.y;
    screen.login.username = &field(login, "Username", 0, h);
    screen.login.password = &field(login, "Password", 1, h);
    screen.login.email = &field(login, "Email", 2, h);
    const auto left = [&](int i) { return platform::Vec2{-210, row(i, h).y}; };
    const auto right = [&](int i) { return platform::Vec2{210, row(i, h).y}; };
    button(login, "Login", "Login", left(3), [&screen] { screen.logIn(); });
    button(login, "SignUp", "Sign up", right(3), [&screen] { screen.showSignUp(); });
    button(login, "Guest", "Guest", left(4), [&screen] { screen.playAsGuest(); });
    button(login, "ForgotPassword", "Forgot password", right(4), [&screen] { screen.forgotPassword(); });
}

void LoginSplashBuilder::buildSignUpPanel(platform::SceneObject& signUp, LoginScreen& screen) {
    const float h = signUp.transform().size.y;
    auto& in = screen.signUp;
    in.username = &field(signUp, "Username", 0, h);
    in.password = &field(signUp, "Password", 1, h);
    in.fullname = &field(signUp, "Fullname", 2, h);
    in.day = &field(signUp, "Day", 3, h);
    in.month = &field(signUp, "Month", 4, h);
    in.year = &field(signUp, "Year", 5, h);
    in.mobile = &field(signUp, "Mobile", 6, h);
    in.email = &field(signUp, "Email", 7, h);
    button(signUp, "Register", "Sign up", {-210, row(8, h).y}, [&screen] { screen.submitSignUp(); });
    button(signUp, "Back", "Back", {210, row(8, h).y}, [&screen] { screen.showLogin(); });
}

void LoginSplashBuilder::registerScene(platform::Device& device) {
    device.sceneRegistry().add(kName, kBuildIndex, [](platform::Device& d) { build(d); });
}

}  // namespace scenes

#include "scenes/MenuSceneBuilder.hpp"

#include <functional>
#include <string>

#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/TextButton.hpp"
#include "shell/MenuScreen.hpp"

namespace scenes {

namespace {

constexpr float kRowHeight = 90;
constexpr float kTop = 560;

platform::Text* line(platform::SceneObject& parent, const std::string& name, int index) {
    auto& o = parent.addChild(name);
    o.transform().position = {0, kTop - static_cast<float>(index) * kRowHeight};
    o.transform().size = {860, kRowHeight};
    auto& text = o.addComponent<platform::Text>();
    text.colour = {1, 1, 1, 1};
    return &text;
}

platform::SceneObject* picture(platform::SceneObject& parent, const std::string& name, platform::Vec2 at, float side) {
    auto& o = parent.addChild(name);
    o.transform().position = at;
    o.transform().size = {side, side};
    o.addComponent<platform::Image>();
    return &o;
}

}  // namespace

shell::MenuScreen& MenuSceneBuilder::build(platform::Device& device) {
    auto& root = device.createRoot(kRoot);
    root.transform().size = {1080, 1920};
    root.addComponent<platform::Image>("background");
    auto& screen = root.addComponent<shell::MenuScreen>();
    screen.api = &LoginSplashBuilder::persistentApi(device);

    auto& dashboard = root.addChild("Dashboard");
    dashboard.transform().size = {960, 1500};
    dashboard.addComponent<platform::Image>("form_panel");
    auto& w = screen.widgets;
    w.userDashboard = &dashboard;
    w.playerImage = picture(dashboard, "Photo", {0, kTop + 2 * kRowHeight}, 200);
    screen.playerLabel = line(dashboard, "Player", 0);
    w.nameP = line(dashboard, "Name", 1);
    w.emailID = line(dashboard, "Email", 2);
    w.mainAccountBalance = line(dashboard, "Balance", 3);
    w.totalDeposit = line(dashboard, "Deposits", 4);
    w.totalWithDrawal = line(dashboard, "Withdrawals", 5);
    w.totalgamePlay = line(dashboard, "GamesWon", 6);
    w.totalCashWin = line(dashboard, "CashWon", 7);
    const float documents = kTop - 9 * kRowHeight;
    w.adharFront = picture(dashboard, "AadhaarFront", {-300, documents}, 240);
    w.adharBack = picture(dashboard, "AadhaarBack", {0, documents}, 240);
    w.pancard = picture(dashboard, "Pan", {300, documents}, 240);
    TextButton::add(dashboard, "Play", "Play the computer", {-210, -640}, [&screen] { screen.playComputer(); });
    TextButton::add(dashboard, "Logout", "Log out", {210, -640}, [&screen] { screen.logOut(); });
    return screen;
}

void MenuSceneBuilder::registerScene(platform::Device& device) {
    device.sceneRegistry().add(kName, kBuildIndex, [](platform::Device& d) { build(d); });
}

}  // namespace scenes

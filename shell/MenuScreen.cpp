#include "shell/MenuScreen.hpp"

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace shell {

void MenuScreen::onCreate() {
    if (playerLabel) {
        platform::Device::Scope scope(device());
        playerLabel->text = match::GameManager::Instance().nameMy;
    }
    if (!api) return;
    api->attach(widgets);
    if (api->onlineSplashCanvas) api->onlineSplashCanvas->setActive(false);
    // The computer seats' dice follow the operator's difficulty, asked again at every visit.
    api->BotDifficulty();
}

void MenuScreen::onDestroy() {
    if (api) api->detach(widgets);
}

void MenuScreen::playComputer() {
    platform::Device::Scope scope(device());
    auto& gm = match::GameManager::Instance();
    // Offline the phone's seat needs only a name of its own.
    if (gm.localPlayerId.empty()) gm.localPlayerId = gm.userID.empty() ? "me" : gm.userID;
    gm.type = match::MyGameType::TwoPlayer;
    gm.offlineMode = true;
    gm.roomOwner = true;
    online::OnlineManager::instance().PlayofflineMode();
}

void MenuScreen::logOut() {
    if (api) api->LogOut();
    device().loadScene(kLoginScene);
}

}  // namespace shell

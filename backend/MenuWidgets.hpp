#pragma once
// The menu's widgets that show the player record: the profile dashboard, the statistics
// panel and the notification panel. The screen that owns them hands them to the APIManager
// while it exists; every member may be absent.
namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace backend {

struct MenuWidgets {
    platform::SceneObject* userDashboard = nullptr;
    platform::Text* nameP = nullptr;
    platform::Text* emailID = nullptr;
    platform::Text* mainAccountBalance = nullptr;
    platform::Text* totalDeposit = nullptr;
    platform::Text* totalWithDrawal = nullptr;
    platform::Text* totalgamePlay = nullptr;
    platform::Text* totalCashWin = nullptr;
    platform::Text* playername = nullptr;  // the editable full name
    // Objects carrying an Image; each is hidden when the record has no such picture.
    platform::SceneObject* adharFront = nullptr;
    platform::SceneObject* adharBack = nullptr;
    platform::SceneObject* pancard = nullptr;
    platform::SceneObject* playerImage = nullptr;
    platform::SceneObject* playerImage3 = nullptr;

    platform::SceneObject* notificationPanel = nullptr;
    platform::SceneObject* playerStatsPanel = nullptr;
    platform::Text* playerNameTxt = nullptr;
    platform::Text* gamesWonTxt = nullptr;
    platform::Text* twoWonTxt = nullptr;
    platform::Text* fourWonTxt = nullptr;
};

}  // namespace backend

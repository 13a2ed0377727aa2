#pragma once
// The main menu: the player's name, picture, balances and referral code; the player count
// and the table selection; matches against the computer and on one phone; the pawn colour,
// the dice, sound and vibration; and every account, wallet and information screen. Made
// when the menu scene loads, it also takes down the online manager's splash.
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backend/MenuWidgets.hpp"
#include "match/rules/ComputerLevel.hpp"
#include "platform/Component.hpp"
#include "platform/RewardedVideo.hpp"
#include "platform/Task.hpp"
#include "platform/money/Money.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Dialog;
class Image;
class SceneObject;
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class BalanceRefresh;
class HouseVideo;
class KycScreen;
class ReferralPrompt;
class TableSelectionScreen;

class MenuScreen : public platform::Component {
public:
    static constexpr const char* kLoginScene = "LoginSplash";
    static constexpr std::string_view kLoggedTypeKey = "LoggedType";
    static constexpr std::string_view kDiceKey = "Diceselect";
    // The player count (1: four players) and the pawn colour chosen here, which a match's end
    // would otherwise reset with the match state.
    static constexpr std::string_view kPlayerCountKey = "MenuPlayerCount";
    static constexpr std::string_view kColourKey = "MenuColour";
    // The level a match against the computer on this phone is played at (its index in
    // rules::kComputerLevels).
    static constexpr std::string_view kComputerLevelKey = "MenuComputerLevel";
    static constexpr const char* kVideoPlacement = "rewardedVideo";
    static constexpr const char* kInvitationCopied = "Your invitation is copied: paste it to a friend.";
    static constexpr const char* kOpenInBrowser = "Open this page in your browser (its address is copied):";
    static constexpr int kColours = 4;
    static constexpr int kDiceSkins = 5;

    // Set by the scene before the screen is created; every widget may be absent.
    backend::APIManager* api = nullptr;
    backend::MenuWidgets widgets;  // the record: profile dashboard, statistics, notifications
    platform::Text* playerName = nullptr;
    platform::Text* coinsText = nullptr;
    platform::Text* offlineCoinText = nullptr;
    platform::Text* coinsTextShop = nullptr;
    platform::Text* referalcode = nullptr;
    platform::Text* FacebookLinkReward = nullptr;
    platform::Text* videoRewardText = nullptr;
    platform::Text* rewardDialogText = nullptr;
    platform::Text* vibrationLabel = nullptr;
    platform::Text* playersLabel = nullptr;
    platform::Text* computerLevelLabel = nullptr;
    platform::SceneObject* menuCanvas = nullptr;
    platform::SceneObject* tablesCanvas = nullptr;
    platform::SceneObject* gameTitle = nullptr;
    platform::SceneObject* storePanel = nullptr;
    platform::SceneObject* offerPanel = nullptr;
    platform::SceneObject* dicePanel = nullptr;
    platform::SceneObject* settingsPanel = nullptr;
    platform::SceneObject* themePanel = nullptr;
    platform::SceneObject* profileEditorPanel = nullptr;
    platform::SceneObject* kycPanel = nullptr;
    KycScreen* kyc = nullptr;
    // The wallet and the panels it opens; the history, referrals and rewards.
    platform::SceneObject* walletPanel = nullptr;
    platform::SceneObject* redeemPanel = nullptr;
    platform::SceneObject* withdrawalPanel = nullptr;
    platform::SceneObject* transferPanel = nullptr;
    platform::SceneObject* olderDepositPanel = nullptr;
    platform::SceneObject* contactPanel = nullptr;
    platform::SceneObject* historyPanel = nullptr;
    platform::SceneObject* referralPanel = nullptr;
    platform::SceneObject* dailyRewardPanel = nullptr;
    platform::SceneObject* wheelPanel = nullptr;
    ReferralPrompt* referralPrompt = nullptr;
    BalanceRefresh* balanceRefresh = nullptr;
    platform::SceneObject* aboutPanel = nullptr;
    platform::SceneObject* gameListPanel = nullptr;
    HouseVideo* houseVideo = nullptr;  // plays when no advertising network has a video
    platform::SceneObject* audioOnIcon = nullptr;
    platform::SceneObject* audioOffIcon = nullptr;
    platform::SceneObject* FourPlayerMenuButton = nullptr;
    platform::SceneObject* FacebookLinkButton = nullptr;
    platform::SceneObject* coinsTab = nullptr;
    std::array<platform::Image*, kColours> colourMarks{};
    std::array<platform::Image*, kDiceSkins> diceMarks{};
    std::array<platform::Image*, 2> playerCountMarks{};
    platform::Image* avatarImage = nullptr;  // the game's picture of the player, under any photo
    platform::Dialog* dialog = nullptr;
    TableSelectionScreen* tables = nullptr;

    int playerCountChoice = 0;  // the player-count choice: 0 two players, 1 four players

    // The buttons' actions.
    void QuitApp();
    void LoginBtn();
    void OpenStore();
    void OpenPlayerStats();
    void OpenPaymentHistory();
    void OnWalletBtn();
    void OnKyc();
    void OnSettings();
    // Redraws the speaker and vibration buttons from the stored choices.
    void showSwitches();
    void OnReferrals();
    void openDailyReward();
    void openContact();
    void openWheel();
    void OnNotificationBtn();
    void playerProfile();
    // Each asks first.
    void LogOut();
    void switchUser();
    void SetNoOfPlayers(int index);
    // The computer's level for matches against it on this phone: the next one, round again.
    void nextComputerLevel();
    void showSelectTableScene(int challengeFriend);
    void backToMenuFromTableSelect();
    void playOffline();
    void PlayLocalPlayer();
    void SetColor(int i);
    void ToggleSound();
    void OFfVibration(int n);
    void toggleVibration();
    void SetFinish(int n);
    void ShareLink();
    void ShowRewardedAd();
    void OnAboutUs();
    void OnPrivacyPolicy();
    void OnTermsandConditions();
    // The in-game about page, whose buttons open the site's pages above.
    void openAbout();
    void openGameList();
    // A picture of the screen in the data folder, named by the date and time.
    void TakeScreenshot();
    // "Screenshot-2024-05-01-13-45-07.png" in `folder`, with "-2" and on when that is taken.
    static std::filesystem::path screenshotFile(const std::filesystem::path& folder,
                                                std::chrono::system_clock::time_point now);
    void OnDiceSelection(int n);
    void openDiceSelection();
    void openThemes();
    void openProfileEditor();
    // The table selection's start once its guards passed.
    void playTable();
    // What the back key does here, when no panel is open.
    void back();

protected:
    void onCreate() override;
    void onFirstEnable() override;
    void onUpdate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }

private:
    void logOutNow();
    void switchUserNow();
    bool isGuest() const;
    // A guest is offered the login instead of a screen that needs an account.
    bool offerLoginToGuest(std::string_view what);
    void applySound();
    void showVibration();
    void showBalances();
    // The screens that show the balance read it from the server as they open.
    void refreshBalance();
    void readAgainOnceReconnected();
    void showChoices();
    void restoreChoices();
    // The stored level; Normal when none is stored or it names none.
    match::rules::ComputerLevel computerLevel() const;
    void checkVersion();
    void tellWhyTheMatchEnded();
    void openSitePage(std::string_view path);
    void openPage(const std::string& url);
    // A match on this phone only: no fee, no prize.
    void freeMatch();
    void playForNothing();
    void startAgainstTheComputer();
    void rewardVideo(platform::RewardedVideo::Result result);
    // A player with an account is paid by the server, which bounds the rewards and says the balance.
    platform::Task serverReward(std::shared_ptr<platform::WebRequest> request);
    void showReward(platform::Money coins);
    bool wasDisconnected_ = false;
};

}  // namespace shell

#include "shell/MenuScreen.hpp"

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <optional>

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/LedgerClient.hpp"
#include "backend/RequestSender.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/SoundSetting.hpp"
#include "match/StaticStrings.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Application.hpp"
#include "platform/Browser.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Panel.hpp"
#include "platform/Preferences.hpp"
#include "platform/RewardedVideo.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/ShareSheet.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"
#include "shell/HouseVideo.hpp"
#include "shell/TableSelectionScreen.hpp"

namespace shell {

using match::GameManager;
using match::StaticStrings;
using platform::cat;
using platform::Log;
using platform::setText;
using platform::show;

namespace {

constexpr platform::Colour kMarked{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kUnmarked{1, 1, 1, 1};

template <std::size_t N>
void mark(const std::array<platform::Image*, N>& marks, int chosen) {
    // An index outside the array, such as a stored choice that no longer exists, matches no mark
    // and leaves them all unmarked.
    for (int i = 0; i < static_cast<int>(N); ++i)
        if (marks[i]) marks[i]->colour = i == chosen ? kMarked : kUnmarked;
}

// Dotted version numbers compared part by part ("1.10" is newer than "1.9"); a part that is
// not a number ends the comparison there.
bool isNewer(std::string_view published, std::string_view mine) {
    // Cuts the leading part off `text` and returns its number. Text already used up counts as 0,
    // so "1.2" and "1.2.0" compare as equal.
    const auto next = [](std::string_view& text) -> std::optional<int> {
        if (text.empty()) return 0;
        const auto dot = text.find('.');
        int value = 0;
        const auto part = text.substr(0, dot);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        text.remove_prefix(dot == std::string_view::npos ? text.size() : dot + 1);
        // from_chars stops at the first character that is not a digit and still reports success,
        // so the end must be checked too: "2b" would otherwise pass as 2.
        if (error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
        return value;
    };
    // For "1.10" against "1.9" the first round finds 1 and 1 and goes on; the second finds 10 and
    // 9 and returns true. An earlier difference decides before a later bad part is reached: "2.x"
    // is newer than "1.0", but "1.x" is not.
    while (!published.empty() || !mine.empty()) {
        const auto a = next(published), b = next(mine);
        if (!a || !b) return false;
        if (*a != *b) return *a > *b;
    }
    return false;
}

// The scope has to last only for the lookup; callers go on using the returned reference after it
// has ended.
GameManager& gameOf(platform::Device& device) {
    platform::Device::Scope scope(device);
    return GameManager::Instance();
}

}  // namespace

void MenuScreen::onCreate() {
    if (api) api->attach(widgets);
}

void MenuScreen::onDestroy() {
    if (!api) return;
    api->detach(widgets);
    // The callback set in onFirstEnable captures this screen. The APIManager is persistent, so
    // leaving it set would let a late answer call into a destroyed menu.
    api->onTablesRead = nullptr;
}

void MenuScreen::onFirstEnable() {
    auto& prefs = device().preferences();
    // Only a table match pays its winner; every match starts from here.
    SetFinish(0);
    restoreChoices();
    showBalances();
    applySound();
    setText(FacebookLinkReward, cat("+ ", StaticStrings::CoinsForLinkToFacebook));
    setText(videoRewardText, cat("Watch +", StaticStrings::rewardForVideoAd));
    setText(rewardDialogText, cat(StaticStrings::rewardForVideoAd, " coins for each video you watch"));
    if (api) {
        api->onTablesRead = [this] {
            if (tables && tables->object().activeInHierarchy()) tables->OnPlan(tables->playerCountChoice == 0);
        };
        api->Betting();
        // Coins may have moved since the balance was last read (an operator's credit, a match).
        api->RefreshBalance();
        // The computer seats' dice follow the operator's difficulty, and whether they may fill a
        // room follows his switch: both asked again at every visit.
        api->BotDifficulty();
        api->BotMatch();
    }
    show(FourPlayerMenuButton, StaticStrings::isFourPlayerModeEnabled);
    show(FacebookLinkButton, prefs.getString(kLoggedTypeKey) != "Facebook");
    show(coinsTab, !StaticStrings::hideCoinsTabInShop);
    if (api) show(api->onlineSplashCanvas, false);
    Log::info("Load ad menu");
    showVibration();
    showChoices();
    checkVersion();
    tellWhyTheMatchEnded();
}

void MenuScreen::tellWhyTheMatchEnded() {
    // This must stay a reference: clearing a copy would leave the text in GameManager, and the
    // same message would return at the next visit.
    auto& reason = gameOf(device()).leftMatchReason;
    if (reason.empty()) return;
    if (dialog) dialog->show(reason);
    reason.clear();
}

void MenuScreen::onUpdate() {
    const auto& gm = gameOf(device());
    setText(playerName, gm.nameMy);
    if (avatarImage && !gm.avatarMy.empty()) avatarImage->sprite = gm.avatarMy;
    showBalances();
    readAgainOnceReconnected();
    if (device().service<platform::Keyboard>().consume("back")) back();
}

// What was read while the server was away (an empty table list, an old balance) would stay
// so until the menu opens again: it is read again as soon as the phone is back.
void MenuScreen::readAgainOnceReconnected() {
    bool lost = false;
    {
        platform::Device::Scope scope(device());
        lost = online::OnlineManager::instance().realtimeLost();
    }
    const bool back = wasDisconnected_ && !lost;
    wasDisconnected_ = lost;
    if (!back || !api) return;
    Log::info("menu: connected again; the tables and the balance are read again");
    api->Betting();
    api->RefreshBalance();
}

// The order runs from the innermost layer outwards: an open panel, then the table selection, then
// the question about quitting. A press handles just one of them.
void MenuScreen::back() {
    if (device().service<platform::PanelStack>().closeTop()) return;
    if (tablesCanvas && tablesCanvas->activeSelf()) return backToMenuFromTableSelect();
    if (dialog) dialog->ask("Quit the game?", "Quit", [this] { QuitApp(); });
}

void MenuScreen::showBalances() {
    const auto& gm = gameOf(device());
    const auto coins = gm.coinsCount.text();
    setText(coinsText, coins);
    setText(coinsTextShop, coins);
    const auto& fields = device().service<backend::AccountFields>();
    setText(offlineCoinText, fields.offlineAmount.text());
    setText(referalcode, fields.friendrefferalCode);
}

void MenuScreen::restoreChoices() {
    const auto& prefs = device().preferences();
    playerCountChoice = prefs.getInt(kPlayerCountKey, 0) == 1 && StaticStrings::isFourPlayerModeEnabled ? 1 : 0;
    const int colour = prefs.getInt(kColourKey, 0);
    gameOf(device()).chosenColour = colour >= 0 && colour < kColours ? colour : 0;
}

match::rules::ComputerLevel MenuScreen::computerLevel() const {
    const int stored = device().preferences().getInt(kComputerLevelKey, -1);
    const auto& levels = match::rules::kComputerLevels;
    return stored >= 0 && stored < static_cast<int>(std::size(levels)) ? levels[stored]
                                                                       : match::rules::ComputerLevel::Normal;
}

void MenuScreen::showChoices() {
    const auto& gm = gameOf(device());
    mark(colourMarks, gm.chosenColour);
    mark(diceMarks, device().preferences().getInt(kDiceKey, 0));
    mark(playerCountMarks, playerCountChoice);
    setText(playersLabel, playerCountChoice == 0 ? "2 Players" : "4 Players");
    setText(computerLevelLabel, cat("Computer: ", match::rules::levelName(computerLevel())));
}

// The published version is known only once a record was read; an unknown one asks nothing,
// and a game newer than what the server publishes is not told to update.
void MenuScreen::checkVersion() {
    if (!api) return;
    const auto& published = device().service<backend::AccountFields>().appVersionFromApi;
    Log::info(cat("My Version: ", api->appVersion));
    Log::info(cat("API Version: ", published));
    if (!isNewer(published, api->appVersion) || !dialog) return;
    const auto link = device().service<backend::AccountFields>().appLink;
    dialog->ask(
        cat("A new version (", published, ") is available. Update now to keep playing for coins."), "Update",
        [this, link] { openPage(link); }, "Later");
}

bool MenuScreen::isGuest() const { return gameOf(device()).isGuest(); }

// True means the request was dealt with and the caller must stop. That holds even without a
// dialog, so a guest never gets the panel.
bool MenuScreen::offerLoginToGuest(std::string_view what) {
    if (!isGuest()) return false;
    if (dialog) dialog->ask(cat("Log in or sign up to see ", what, "."), "Log in", [this] { LoginBtn(); });
    return true;
}

// ---- buttons ----

void MenuScreen::QuitApp() { device().service<platform::Application>().quit(); }

// A guest's coins stay on the phone: the login screen is opened without forgetting them.
void MenuScreen::LoginBtn() { device().loadScene(kLoginScene); }

void MenuScreen::OpenStore() {
    if (offerLoginToGuest("the store")) return;
    refreshBalance();
    show(storePanel, true);
}

void MenuScreen::OpenPlayerStats() {
    if (offerLoginToGuest("your statistics")) return;
    refreshBalance();
    if (api) api->PlayerStats();
}

void MenuScreen::OpenPaymentHistory() {
    if (offerLoginToGuest("your history")) return;
    show(historyPanel, true);
}

void MenuScreen::OnWalletBtn() {
    if (offerLoginToGuest("the wallet")) return;
    // The wallet reads the three balances, the total with them, as it is shown.
    show(walletPanel, true);
}

void MenuScreen::OnKyc() {
    if (offerLoginToGuest("your identity documents")) return;
    show(kycPanel, true);
}

void MenuScreen::OnSettings() { show(settingsPanel, true); }

void MenuScreen::showSwitches() {
    applySound();
    showVibration();
}

void MenuScreen::OnReferrals() {
    if (offerLoginToGuest("referral rewards")) return;
    show(referralPanel, true);
}

void MenuScreen::openDailyReward() {
    if (offerLoginToGuest("the daily reward")) return;
    show(dailyRewardPanel, true);
}

void MenuScreen::openContact() { show(contactPanel, true); }

void MenuScreen::openWheel() {
    if (offerLoginToGuest("the fortune wheel")) return;
    show(wheelPanel, true);
}

void MenuScreen::OnNotificationBtn() { show(widgets.notificationPanel, true); }

void MenuScreen::playerProfile() {
    // A guest has no account record to show, but a name and an avatar to choose.
    if (isGuest()) return openProfileEditor();
    refreshBalance();
    if (api) api->OnMyProfile();
}

// A tap too many must not end the session: the player is asked first.
void MenuScreen::LogOut() {
    if (!dialog) return logOutNow();
    dialog->ask("Log out? You will need your password to log in again.", "Log out", [this] { logOutNow(); });
}

void MenuScreen::switchUser() {
    if (!dialog) return switchUserNow();
    dialog->ask("Switch user? This phone forgets this account and your settings.", "Switch",
                [this] { switchUserNow(); });
}

// The login scene opens on its login form, with nothing typed.
void MenuScreen::logOutNow() {
    if (api) api->LogOut();
    device().loadScene(kLoginScene);
}

// The logout ends the online session too (the room left, the connections closed).
void MenuScreen::switchUserNow() {
    if (api) api->LogOut();
    device().preferences().deleteAll();
    {
        platform::Device::Scope scope(device());
        GameManager::Instance().resetAllData();
    }
    device().loadScene(kLoginScene);
}

void MenuScreen::SetNoOfPlayers(int index) {
    if (index == 1 && !StaticStrings::isFourPlayerModeEnabled) return;
    if (index != 0 && index != 1) return;
    playerCountChoice = index;
    device().preferences().setInt(kPlayerCountKey, index);
    showChoices();
}

void MenuScreen::nextComputerLevel() {
    const int next =
        (static_cast<int>(computerLevel()) + 1) % static_cast<int>(std::size(match::rules::kComputerLevels));
    device().preferences().setInt(kComputerLevelKey, next);
    showChoices();
}

void MenuScreen::showSelectTableScene(int challengeFriend) {
    // Friends' challenges come with the friends screens; here the table is always one's own.
    if (challengeFriend == 0) Log::debug("table selection for a match of one's own");
    show(menuCanvas, false);
    show(gameTitle, false);
    show(tablesCanvas, true);
    if (tables) tables->SetNoOfPlayers(playerCountChoice);
    refreshBalance();
}

void MenuScreen::backToMenuFromTableSelect() {
    gameOf(device()).offlineMode = false;
    if (tables) tables->HideThisScreen();
    show(tablesCanvas, false);
    show(menuCanvas, true);
    show(gameTitle, true);
    refreshBalance();
}

void MenuScreen::refreshBalance() {
    if (api) api->RefreshBalance();
}

void MenuScreen::freeMatch() {
    playForNothing();
    gameOf(device()).type = playerCountChoice == 0 ? match::MyGameType::TwoPlayer : match::MyGameType::FourPlayer;
}

// No fee, no prize shown, no winning claimed.
void MenuScreen::playForNothing() {
    SetFinish(0);
    auto& gm = gameOf(device());
    gm.currentBetAmount = {};
    gm.currentWinningAmount = {};
    gm.payoutCoins = {};
    gm.table = {};
    // On one phone the player's seat needs only a name of its own.
    if (gm.localPlayerId.empty()) gm.localPlayerId = gm.userID.empty() ? "me" : gm.userID;
}

void MenuScreen::playOffline() {
    freeMatch();
    startAgainstTheComputer();
}

void MenuScreen::startAgainstTheComputer() {
    platform::Device::Scope scope(device());
    auto& gm = GameManager::Instance();
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.computerLevel = computerLevel();
    online::OnlineManager::instance().PlayofflineMode();
}

void MenuScreen::PlayLocalPlayer() {
    // Type and amounts must be settled before the online manager starts the match.
    freeMatch();
    platform::Device::Scope scope(device());
    online::OnlineManager::instance().PlayOfflineWithReal();
}

// A table is played against people through the room service, and only there; its fee is paid
// as the match starts and its winning claimed for the result the service records. A room
// service not reached yet is waited for on the matchmaking screen, which tells the player when
// it cannot be reached: a table is never turned into a match against the computer.
void MenuScreen::playTable() {
    platform::Device::Scope scope(device());
    SetFinish(1);
    auto& gm = GameManager::Instance();
    if (gm.localPlayerId.empty()) gm.localPlayerId = gm.userID.empty() ? "me" : gm.userID;
    online::Matchmaker::of(device()).JoinRoomAndStartGame();
}

void MenuScreen::SetColor(int i) {
    if (i < 0 || i >= kColours) return;
    gameOf(device()).chosenColour = i;
    device().preferences().setInt(kColourKey, i);
    showChoices();
}

void MenuScreen::applySound() {
    const bool on = match::SoundSetting::apply(device());
    show(audioOnIcon, on);
    show(audioOffIcon, !on);
}

void MenuScreen::ToggleSound() {
    // The new value is the opposite of the stored setting, not of the icons, which applySound then
    // brings into line.
    match::SoundSetting::set(device(), !match::SoundSetting::audible(device().preferences()));
    applySound();
}

// The stored value is inverted: 1 means vibration is off, and 0 or no entry means it is on.
void MenuScreen::OFfVibration(int n) {
    device().preferences().setInt(StaticStrings::VibrationsKey, n);
    showVibration();
}

void MenuScreen::toggleVibration() {
    // Starting from 0, a tap stores 1 and the label reads "Vibrate: Off"; the next tap stores 0
    // again.
    OFfVibration(device().preferences().getInt(StaticStrings::VibrationsKey, 0) == 1 ? 0 : 1);
}

void MenuScreen::showVibration() {
    const bool off = device().preferences().getInt(StaticStrings::VibrationsKey, 0) == 1;
    setText(vibrationLabel, off ? "Vibrate: Off" : "Vibrate: On");
}

// Within this class playTable writes 1, for a match that pays its winner, and the other callers
// write 0.
void MenuScreen::SetFinish(int n) { device().preferences().setInt(StaticStrings::FinishingKey, n); }

void MenuScreen::ShareLink() {
    const auto& code = device().service<backend::AccountFields>().friendrefferalCode;
    const std::string invitation =
        cat("Play Ludo for coins with me on Pebblecourt: sign up with my referral code ", code, ".");
    const bool copied =
        device().service<platform::ShareSheet>().shareOrCopy(invitation, device().service<platform::Clipboard>());
    if (copied && dialog) dialog->show(kInvitationCopied, platform::Dialog::Tone::Success);
}

void MenuScreen::ShowRewardedAd() {
    auto& video = device().service<platform::RewardedVideo>();
    // The network's video and the house video report through the same callback, so both are
    // rewarded by the same rules.
    auto done = [this](platform::RewardedVideo::Result result) { rewardVideo(result); };
    if (video.isReady(kVideoPlacement)) return video.show(kVideoPlacement, done);
    // No advertising network: the game's own short video stands in for one.
    if (houseVideo) return houseVideo->play(done);
    if (dialog) dialog->show("No video is ready right now. Try again later.");
}

// Skipped and failed videos end here without coins; any other result pays.
void MenuScreen::rewardVideo(platform::RewardedVideo::Result result) {
    using Result = platform::RewardedVideo::Result;
    if (result == Result::Skipped) return Log::info("The ad was skipped before reaching the end.");
    if (result == Result::Failed) return Log::error("The ad failed to be shown.");
    const auto& uid = device().service<backend::AccountFields>().Uid;
    // The server books the reward only for a player who is not a guest and whose Uid is known. If
    // either is missing, or there is no APIManager, the coins are added on the phone below.
    if (api && !isGuest() && !uid.empty()) {
        auto request = backend::LedgerClient::videoReward(api->settings, uid);
        backend::RequestSender::send(device(), api->settings, request);
        // The request is handed over by value, so the sequence owns it for as long as it waits. A
        // reference to this local would dangle once the function returned.
        startSequence(serverReward(std::move(request)));
        return;
    }
    // A guest's coins live on the phone.
    {
        platform::Device::Scope scope(device());
        match::MyPlayerData::addCoinsRequest(StaticStrings::rewardForVideoAd);
    }
    showReward(StaticStrings::rewardForVideoAd);
}

platform::Task MenuScreen::serverReward(std::shared_ptr<platform::WebRequest> request) {
    co_await platform::until([&request] { return request->done(); });
    const auto answer = request->status() == 0 ? std::nullopt : backend::LedgerClient::read(request->body());
    if (!answer || !answer->accepted) {
        const std::string_view why = request->status() == 0               ? backend::APIManager::kUnreachable
                                     : !answer || answer->message.empty() ? backend::APIManager::kNoSense
                                                                          : std::string_view(answer->message);
        Log::info(cat("video reward refused: ", why));
        if (dialog) dialog->show(std::string(why), platform::Dialog::Tone::Error);
        co_return;
    }
    // The balance is the server's figure.
    if (answer->balance && api) api->takeBookedBalance(*answer->balance);
    showReward(answer->booked.value_or(StaticStrings::rewardForVideoAd));
}

void MenuScreen::showReward(platform::Money coins) {
    Log::info(cat("video watched: ", coins, " coins earned"));
    showBalances();
    if (dialog) dialog->show(cat("+", coins, " coins for watching."), platform::Dialog::Tone::Success);
}

void MenuScreen::openAbout() { show(aboutPanel, true); }

void MenuScreen::openGameList() { show(gameListPanel, true); }

// Named by the phone's local date and time, so that a second one never replaces the first.
std::filesystem::path MenuScreen::screenshotFile(const std::filesystem::path& folder,
                                                 std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    auto file = folder / cat("Screenshot-", stamp, ".png");
    std::error_code error;
    for (int copy = 2; std::filesystem::exists(file, error); ++copy)
        file = folder / cat("Screenshot-", stamp, "-", copy, ".png");
    return file;
}

void MenuScreen::TakeScreenshot() {
    const auto file = std::filesystem::absolute(screenshotFile(device().dataDir(), std::chrono::system_clock::now()));
    const bool saved = device().service<platform::ScreenCapture>().save(file);
    if (!saved)
        Log::warn("screenshot: this screen cannot be captured");
    else
        Log::info(cat("screenshot saved to ", file.string()));
    if (dialog)
        dialog->show(
            saved ? cat("Screenshot saved to\n", file.string()) : std::string("The screen could not be captured here."),
            saved ? platform::Dialog::Tone::Success : platform::Dialog::Tone::Error);
}

void MenuScreen::openSitePage(std::string_view path) {
    if (api) openPage(api->settings.url(backend::Server::Site, path));
}

// Where no browser can show the page, its address is given to the player to open himself.
void MenuScreen::openPage(const std::string& url) {
    if (device().service<platform::Browser>().open(url)) return;
    device().service<platform::Clipboard>().setText(url);
    if (dialog) dialog->show(cat(kOpenInBrowser, "\n", url));
}

void MenuScreen::OnAboutUs() { openSitePage(backend::BackendPaths::aboutUs); }

void MenuScreen::OnPrivacyPolicy() { openSitePage(backend::BackendPaths::privacyPolicy); }

void MenuScreen::OnTermsandConditions() { openSitePage(backend::BackendPaths::termsAndConditions); }

void MenuScreen::openDiceSelection() { show(dicePanel, true); }

void MenuScreen::openThemes() { show(themePanel, true); }

void MenuScreen::openProfileEditor() { show(profileEditorPanel, true); }

void MenuScreen::OnDiceSelection(int n) {
    // Valid skins are 0 to 4. Anything else is ignored and the panel stays open; a valid choice is
    // stored, marked and closes it.
    if (n < 0 || n >= kDiceSkins) return;
    device().preferences().setInt(kDiceKey, n);
    showChoices();
    show(dicePanel, false);
}

}  // namespace shell

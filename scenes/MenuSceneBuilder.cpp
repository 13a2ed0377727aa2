/*
 * Builds the main menu as one root object whose component, the menu screen, holds pointers to the
 * widgets and has the methods that the buttons call. Each step adds a group of objects under the
 * root and stores the pointers the screen needs; the profile, info, wallet, reward and online
 * parts come from other builders. The order matters: the API manager is set first because steps
 * copy it, the store and the tables must exist before they get the dialog, and later siblings are
 * drawn over earlier ones. The tables and the store's coin plans have controllers of their own,
 * connected to the screen by callbacks and shared pointers.
 */
#include "scenes/MenuSceneBuilder.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/InfoPanelsBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/OnScreenKeyboardBuilder.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "scenes/ProfilePanelsBuilder.hpp"
#include "scenes/RewardPanelsBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "scenes/WalletPanelsBuilder.hpp"
#include "shell/CoinPlansScreen.hpp"
#include "shell/KycScreen.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/TabRow.hpp"
#include "shell/TableSelectionScreen.hpp"

namespace scenes {

namespace {

using P = SceneParts;
using platform::Vec2;

constexpr Vec2 kScreen{1080, 1920};
constexpr Vec2 kTile{880, 150};
constexpr Vec2 kBox = P::kPanelBox;
// Distance between the centres of neighbouring icons in the button grid. Seven columns reach from
// -444 to 444, which leaves 96 units from the outer centres to the edges of the 1080-wide screen.
constexpr float kIconStep = 148;
// Distance from one table row to the next. The row buttons are 140 high, so 10 units stay free
// between them; the list's height and starting place are derived from this value too.
constexpr float kTableStep = 150;

}  // namespace

// The returned screen is a component of the root made here, so the reference is good only as long
// as that root exists.
shell::MenuScreen& MenuSceneBuilder::build(platform::Device& device) {
    auto& root = device.createRoot(kRoot);
    root.transform().size = kScreen;
    root.addComponent<platform::Image>("background");
    // The profile editor, the picture chooser and the withdrawal forms have fields.
    auto& keyboard = OnScreenKeyboardBuilder::attach(root);
    auto& screen = root.addComponent<shell::MenuScreen>();
    // The manager belongs to the backend root, which is kept across scene loads, and is made here
    // if the start scene has not done so. It has to be set before the steps below, because the
    // tables, the coin plans and the info panels copy the pointer while they are built.
    screen.api = &LoginSplashBuilder::persistentApi(device);

    buildTopBar(root, screen);
    // A child of the root, not of the menu canvas, so hiding that canvas leaves the logo in sight;
    // the screen has to switch it separately.
    screen.gameTitle = &P::logo(root, {0, 590});
    buildMenu(root, screen);
    buildTables(root, screen);
    buildProfile(root, screen);
    buildStatistics(root, screen);
    buildStore(root, screen);
    buildNotifications(root, screen);
    buildDiceSelection(root, screen);
    ProfilePanelsBuilder::build(root, screen);
    InfoPanelsBuilder::build(root, screen);
    // Made before the wallet, reward and online builders because they take it as an argument. Its
    // place among the siblings is put right at the end.
    auto& dialog = DialogBuilder::add(root);
    WalletPanelsBuilder::build(root, screen, dialog);
    RewardPanelsBuilder::build(root, screen, dialog);
    // The coin plans were built with the store, before there was a dialog, so they get it now. The
    // lookup goes by the panel's name: renaming "Store" in buildStore without changing it here
    // would dereference null. The balance refresh is copied as it stands at this point, so a
    // builder that sets it has to run earlier.
    if (auto* plans = root.find("Store")->get<shell::CoinPlansScreen>()) {
        plans->dialog = &dialog;
        plans->balance = screen.balanceRefresh;
    }
    OnlineScreensBuilder::build(root, screen, dialog);
    // Over the panels, beneath the dialog.
    OnScreenKeyboardBuilder::layOut(root, keyboard);
    // Panels added since the dialog was made, and the keyboard, would otherwise be drawn over it
    // and hide its messages.
    dialog.object().setAsLastSibling();
    screen.dialog = &dialog;
    screen.tables->dialog = screen.dialog;
    // The KYC screen is optional here, hence the check. The tables need none, because buildTables
    // has set their pointer.
    if (screen.kyc) screen.kyc->dialog = screen.dialog;
    return screen;
}

void MenuSceneBuilder::buildTopBar(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& bar = root.addChild("TopBar");
    bar.transform().position = {0, 840};
    bar.transform().size = {1080, 200};
    auto& profile =
        P::button(bar, "Profile", "avatar_frame", {-440, 0}, {150, 150}, [&screen] { screen.playerProfile(); });
    screen.avatarImage = P::picture(profile, "Avatar", "avatar_01", {0, 0}, {124, 124}).get<platform::Image>();
    // Same place and size as the avatar and added after it, so a photo shown here covers the
    // avatar.
    screen.widgets.playerImage = &P::picture(profile, "Photo", "", {0, 0}, {124, 124});
    screen.playerName = &P::label(bar, "Player", {-130, 30}, {420, 60}, "", 40);
    screen.referalcode = &P::label(bar, "Code", {-130, -30}, {420, 44}, "", 28, P::kGold);
    auto& coins = P::picture(bar, "Coins", "coin_bar", {330, 20}, {320, 88});
    screen.coinsText = &P::label(coins, "Amount", {30, 0}, {230, 70}, "0", 40);
    // The account's coins for matches on the phone alone, beside the balance.
    P::label(bar, "OfflineCaption", {250, -50}, {200, 40}, "Offline coins", 26);
    screen.offlineCoinText = &P::label(bar, "OfflineCoins", {410, -50}, {120, 40}, "0", 26, P::kGold);
}

void MenuSceneBuilder::buildMenu(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& menu = root.addChild("Menu");
    menu.transform().size = kScreen;
    screen.menuCanvas = &menu;
    P::button(
        menu, "PlayOnline", "tile_green", {0, 310}, kTile, [&screen] { screen.showSelectTableScene(0); }, "Play Online",
        56);
    P::button(
        menu, "PlayComputer", "tile_blue", {0, 145}, kTile, [&screen] { screen.playOffline(); }, "Play the Computer",
        56);
    P::button(
        menu, "PassAndPlay", "tile_orange", {0, -20}, kTile, [&screen] { screen.PlayLocalPlayer(); }, "Pass and Play",
        56);
    // The index is the choice, not the number of players: mark 0 and SetNoOfPlayers(0) stand for
    // two players, 1 for four. Marks and arguments must keep the same order.
    screen.playerCountMarks[0] =
        &P::chip(menu, "TwoPlayers", "2 Players", {-330, -160}, [&screen] { screen.SetNoOfPlayers(0); });
    screen.playerCountMarks[1] =
        &P::chip(menu, "FourPlayers", "4 Players", {0, -160}, [&screen] { screen.SetNoOfPlayers(1); });
    auto& level = P::button(
        menu, "ComputerLevel", "chip", {330, -160}, P::kChip, [&screen] { screen.nextComputerLevel(); },
        "Computer: Normal", 30, P::kInk);
    // The level button's own caption, kept so that the screen can rewrite it when the level
    // changes. "Computer: Normal" is only the text it starts with.
    screen.computerLevelLabel = level.find("Label")->get<platform::Text>();
    screen.FourPlayerMenuButton = menu.find("FourPlayers");
    P::label(menu, "ColourCaption", {-340, -280}, {260, 60}, "Your colour", 34);
    for (int c = 0; c < shell::MenuScreen::kColours; ++c) {
        // The loop variable is captured by value, so each button keeps its own colour. The centres
        // run from -120 in steps of 130, which leaves 20 units between buttons 110 wide: colour 2
        // stands at 140.
        auto& pawn = P::button(menu, "Colour" + std::to_string(c), "chip", {-120 + 130.f * static_cast<float>(c), -280},
                               {110, 92}, [&screen, c] { screen.SetColor(c); });
        // Colours count from 0 but the pawn sprites from 1, so colour 0 shows "01". The leading
        // zero is fixed text, which yields two digits up to colour 8.
        P::picture(pawn, "Pawn", "0" + std::to_string(c + 1), {0, 0}, {80, 80});
        screen.colourMarks[c] = pawn.get<platform::Image>();
    }
    buildButtonGrid(menu, screen);
}

void MenuSceneBuilder::buildButtonGrid(platform::SceneObject& menu, shell::MenuScreen& screen) {
    // One button of the grid as data: the object's name, its sprite, its caption and the menu
    // screen's method that a tap runs. The table below can then be changed without touching the
    // loop.
    struct Entry {
        const char* name;
        const char* sprite;
        const char* caption;
        void (shell::MenuScreen::*action)();
    };
    using S = shell::MenuScreen;
    static constexpr int kColumns = 7;
    // Every slot has to be filled. An entry left out of a row would be zero-initialised, and the
    // loop would still build a button from its null name and action. The names are lookup keys as
    // well: "Vibration" and "Sound" are searched for after the loop.
    static constexpr Entry kRows[3][kColumns] = {
        {{"Store", "icon_store", "Store", &S::OpenStore},
         {"Statistics", "icon_stats", "Statistics", &S::OpenPlayerStats},
         {"History", "icon_history", "History", &S::OpenPaymentHistory},
         {"Wallet", "icon_wallet", "Wallet", &S::OnWalletBtn},
         {"Kyc", "icon_kyc", "KYC", &S::OnKyc},
         {"Referrals", "icon_referral", "Referrals", &S::OnReferrals},
         {"DailyReward", "icon_gift", "Daily", &S::openDailyReward}},
        {{"Notifications", "icon_bell", "Alerts", &S::OnNotificationBtn},
         {"Settings", "icon_settings", "Settings", &S::OnSettings},
         {"Dice", "icon_dice", "Dice", &S::openDiceSelection},
         {"Share", "button_share", "Share", &S::ShareLink},
         {"FreeCoins", "icon_video", "Free coins", &S::ShowRewardedAd},
         {"Vibration", "icon_vibration", "Vibration", &S::toggleVibration},
         {"Wheel", "icon_wheel", "Wheel", &S::openWheel}},
        {{"AboutUs", "icon_info", "About", &S::openAbout},
         {"Games", "icon_games", "More games", &S::openGameList},
         {"Screenshot", "icon_camera", "Screenshot", &S::TakeScreenshot},
         {"LogOut", "icon_logout", "Log out", &S::LogOut},
         {"SwitchUser", "icon_switch", "Switch user", &S::switchUser},
         {"Sound", "sound_on", "Sound", &S::ToggleSound},
         {"Contact", "icon_info", "Contact", &S::openContact}},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const auto& e = kRows[r][c];
            // Centres the columns on x = 0: the first stands at -148 * 6 / 2 = -444, the fourth at
            // 0 and the last at 444. Rows go down by 170, to -440, -610 and -780.
            const Vec2 at{-kIconStep * (kColumns - 1) / 2.f + kIconStep * static_cast<float>(c),
                          -440 - 170.f * static_cast<float>(r)};
            // Copied out of the entry so that the lambda holds the method pointer itself.
            auto action = e.action;
            P::icon(menu, e.name, e.sprite, e.caption, at, [&screen, action] { (screen.*action)(); });
        }
    screen.vibrationLabel = menu.find("Vibration")->find("Caption")->get<platform::Text>();
    screen.vibrationLabel->fontSize = 22;
    // Sound shows its state: the two pictures lie over one another and one is shown.
    auto& sound = *menu.find("Sound");
    screen.audioOnIcon = &sound;
    // Both pictures call the same toggle, so a tap works whichever of them is showing. The
    // position is read from the first one, which keeps them aligned if the grid moves.
    screen.audioOffIcon = &P::icon(menu, "SoundOff", "sound_off", "Sound", sound.transform().position,
                                   [&screen] { screen.ToggleSound(); });
}

void MenuSceneBuilder::buildTables(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& canvas = root.addChild("Tables");
    canvas.transform().size = kScreen;
    // Hidden at first: the menu canvas covers the same area of the screen.
    canvas.setActive(false);
    screen.tablesCanvas = &canvas;
    auto& tables = canvas.addComponent<shell::TableSelectionScreen>();
    screen.tables = &tables;
    tables.api = screen.api;
    constexpr Vec2 kPanel{1000, 1560};
    P::picture(canvas, "Box", "screen_panel", {0, -60}, kPanel);
    // The panel is centred at -60 and 1560 high, so its top edge lies at 720; the title hangs a
    // fixed distance below that and moves with the panel's size.
    const Vec2 title{0, -60 + kPanel.y / 2 - P::kTitleBelowTop};
    P::titleRibbon(canvas, title, kPanel.x);
    tables.TitleText = &P::label(canvas, "Title", title, {600, 90}, "Two Players", 52);
    // Indexed by mode, so there must be at least kModes names, in the order ChangeGameMode numbers
    // them: 0 is Classic, 1 Quick, 2 Master. The chips stand at -310, 0 and 310.
    const char* modeNames[] = {"Classic", "Quick", "Master"};
    for (int m = 0; m < shell::TableSelectionScreen::kModes; ++m)
        tables.Toggles[m] = &P::chip(canvas, modeNames[m], modeNames[m], {-310 + 310.f * static_cast<float>(m), 500},
                                     [&tables, m] { tables.ChangeGameMode(m); });
    auto& stake = canvas.addChild("Stake");
    stake.transform().position = {0, 400};
    stake.transform().size = {900, 60};
    tables.chosenStake = &stake;
    tables.bidText = &P::label(stake, "Fee", {-220, 0}, {420, 60}, "", 38, P::kGold);
    P::label(stake, "WinCaption", {160, 0}, {200, 60}, "Winning", 38);
    tables.winText = &P::label(stake, "Winning", {330, 0}, {200, 60}, "", 38, P::kGold);
    // Occupies the same rectangle as the stake line above, so only one of the two should be active
    // at a time.
    tables.choiceHint =
        &P::label(canvas, "ChooseHint", {0, 400}, {900, 60}, "Tap a table to choose it, or Play now to start.", 34)
             .object();
    // Five rows and a half in sight between the winning and the private-room button, the half
    // telling that more lie below.
    constexpr float kListTop = 290 + kTableStep / 2, kListHeight = 5.5f * kTableStep + 10;
    auto& view = canvas.addChild("TableList");
    view.transform().position = {0, kListTop - kListHeight / 2};
    view.transform().size = {900, kListHeight};
    auto& list = view.addChild("List");
    // Puts the content's origin half a row below the view's top, at 342.5 from its centre. Row 0,
    // placed at y = 0 in the content, then lies fully inside the view instead of being cut in
    // half.
    list.transform().position = {0, kListHeight / 2 - kTableStep / 2};
    tables.listContent = &list;
    tables.listView = &view.addComponent<platform::ScrollView>();
    tables.listView->content = &list;
    tables.emptyListNote = &canvas.addChild("EmptyNote");
    tables.emptyListNote->transform().position = {0, 0};
    tables.emptyListNote->transform().size = {800, 200};
    tables.emptyListNote->addComponent<platform::Text>("No tables are open right now. Try again in a moment.");
    // Makes one row for the table screen on demand: position 0 is the top row and position 3 lies
    // 450 units below it. The two buttons do nothing yet; their pointers go back in the result, so
    // the caller can attach the actions for its table. Nothing is captured, so the function stays
    // valid after the build.
    tables.makeTableButton = [](platform::SceneObject& parent, int position) {
        shell::TableSelectionScreen::TableButton b;
        auto& o = P::button(parent, "Table" + std::to_string(position), "table_button",
                            {0, -kTableStep * static_cast<float>(position)}, {880, 140}, [] {});
        b.root = &o;
        b.background = o.get<platform::Image>();
        b.button = o.get<platform::Button>();
        b.fee = &P::label(o, "Fee", {-150, 28}, {380, 50}, "", 34, P::kInk);
        b.winning = &P::label(o, "Winning", {-150, -28}, {380, 50}, "", 34, P::kInk);
        b.time = &P::label(o, "Time", {280, 0}, {280, 96}, "", 28);
        b.play = P::button(
                     o, "Play", "chip", {300, 0}, {230, 92}, [] {}, "Play now", 32, P::kInk)
                     .get<platform::Button>();
        return b;
    };
    // A child of the note, so it appears and disappears together with the message about the empty
    // list.
    TextButton::add(*tables.emptyListNote, "Retry", "Try again", {0, -170}, [&tables] { tables.Reconnect(); });
    // Back, the fixed table button (the first open table at once) and Play, side by side.
    constexpr float kSmall = 0.8f;
    auto& back =
        TextButton::add(canvas, "Back", "Back", {-330, -700}, [&screen] { screen.backToMenuFromTableSelect(); });
    auto& quick =
        TextButton::add(canvas, "QuickPlay", "Quick play", {0, -700}, [&tables] { tables.playFirstOpenTable(); });
    auto& play = TextButton::add(canvas, "Play", "Play", {330, -700}, [&tables] { tables.CheckValidation(); });
    // The centres are 330 apart, so a button's width after scaling has to stay below that, or
    // neighbours would overlap.
    for (platform::SceneObject* b : {&back, &quick, &play}) b->setLocalScale({kSmall, kSmall, 1});
    // The table screen reaches the menu through these two callbacks, one to start the chosen match
    // and one to open the store.
    tables.startMatch = [&screen] { screen.playTable(); };
    tables.openStore = [&screen] { screen.OpenStore(); };
}

void MenuSceneBuilder::buildProfile(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& dashboard = DialogBuilder::panel(root, "Dashboard");
    P::box(dashboard, "Profile");
    auto& w = screen.widgets;
    w.userDashboard = &dashboard;
    w.playerImage3 = &P::picture(dashboard, "Photo", "", {0, 400}, {200, 200});
    const char* captions[] = {"Name", "E-mail", "Balance", "Deposits", "Withdrawals", "Games won", "Cash won"};
    // Addresses of the widget fields, so that the loop can store each new label in its field.
    // Captions, fields and object names are matched by index alone: a row added or moved in one
    // array has to be changed in all three, and in the loop's count.
    platform::Text** values[] = {&w.nameP,           &w.emailID,       &w.mainAccountBalance, &w.totalDeposit,
                                 &w.totalWithDrawal, &w.totalgamePlay, &w.totalCashWin};
    const char* names[] = {"Name", "Email", "Balance", "Deposits", "Withdrawals", "GamesWon", "CashWon"};
    for (int i = 0; i < 7; ++i) {
        const float y = 240 - 80.f * static_cast<float>(i);
        P::label(dashboard, std::string(names[i]) + "Caption", {-240, y}, {360, 70}, captions[i], 34);
        *values[i] = &P::label(dashboard, names[i], {180, y}, {480, 70}, "", 34, P::kGold);
    }
    // The last text row is centred at -240 and ends at -275; the document pictures, 160 high,
    // begin at -350, so another row of 80 would run into them.
    const float documents = -430;
    w.adharFront = &P::picture(dashboard, "AadhaarFront", "", {-300, documents}, {240, 160});
    w.adharBack = &P::picture(dashboard, "AadhaarBack", "", {0, documents}, {240, 160});
    w.pancard = &P::picture(dashboard, "Pan", "", {300, documents}, {240, 160});
    const float side = (TextButton::kSize.x + 40) / 2;
    TextButton::add(dashboard, "EditProfile", "Edit profile", {-side, -kBox.y / 2 + 90},
                    [&screen] { screen.openProfileEditor(); });
    P::closeButton(dashboard, {side, -kBox.y / 2 + 90});
}

void MenuSceneBuilder::buildStatistics(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& stats = DialogBuilder::panel(root, "Statistics");
    constexpr Vec2 kSize{900, 800};
    P::box(stats, "Statistics", kSize);
    auto& w = screen.widgets;
    w.playerStatsPanel = &stats;
    w.playerNameTxt = &P::label(stats, "Player", {0, 170}, {700, 70}, "", 42, P::kGold);
    const char* captions[] = {"Games played", "Two-player wins", "Four-player wins"};
    // The same pairing by index as in the profile: captions, fields and names must stay in one
    // order. The values read "-" until the screen writes to them.
    platform::Text** values[] = {&w.gamesWonTxt, &w.twoWonTxt, &w.fourWonTxt};
    const char* names[] = {"GamesPlayed", "TwoPlayerWins", "FourPlayerWins"};
    for (int i = 0; i < 3; ++i) {
        const float y = 70 - 90.f * static_cast<float>(i);
        P::label(stats, std::string(names[i]) + "Caption", {-160, y}, {440, 70}, captions[i], 36);
        *values[i] = &P::label(stats, names[i], {260, y}, {200, 70}, "-", 36, P::kGold);
    }
    P::closeButton(stats, {0, -kSize.y / 2 + 90});
}

void MenuSceneBuilder::buildStore(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& store = DialogBuilder::panel(root, "Store");
    P::box(store, "Store");
    screen.storePanel = &store;
    auto& tabs = store.addComponent<shell::TabRow>();
    tabs.selected = "chat_text_button";
    tabs.unselected = "chip";
    const char* names[] = {"Coins", "Offers"};
    for (int t = 0; t < 2; ++t) {
        auto& tab = P::button(
            store, std::string(names[t]) + "Tab", "chip", {-170 + 340.f * static_cast<float>(t), 430}, P::kChip,
            [&tabs, t] { tabs.select(t); }, names[t], 36, P::kInk);
        // Tab and page are pushed in the same pass, so one index selects both; select(t) relies on
        // the two lists staying in step.
        tabs.tabs.push_back(tab.get<platform::Image>());
        auto& page = store.addChild(std::string(names[t]) + "Page");
        page.transform().size = {900, 700};
        tabs.pages.push_back(&page);
    }
    screen.coinsTab = &*store.find("CoinsTab");
    auto& coins = *tabs.pages[0];
    P::picture(coins, "Coin", "coin", {-300, 260}, {100, 100});
    screen.coinsTextShop = &P::label(coins, "Balance", {0, 260}, {500, 70}, "0", 48, P::kGold);
    // Sits on the store panel itself, where build looks it up by the panel's name to hand over the
    // dialog.
    auto& plans = store.addComponent<shell::CoinPlansScreen>();
    plans.api = screen.api;
    plans.storePanel = &store;
    constexpr int kSlots = 6;
    for (int i = 0; i < kSlots; ++i) {
        // Two columns, three rows: the remainder gives the column, the integer quotient the row.
        // Slot 3 has remainder 1 and quotient 1, so it stands at 220, -30.
        const Vec2 at{-220 + 440.f * static_cast<float>(i % 2), 120 - 150.f * static_cast<float>(i / 2)};
        auto& slot = P::button(coins, "Plan" + std::to_string(i), "table_button", at, {420, 130},
                               [&plans, i] { plans.OnRequestCoinsClick(i); });
        // Pushed in slot order, so coinsAmount[i] describes the button that calls
        // OnRequestCoinsClick(i).
        plans.coinsAmount.push_back({&slot, &P::label(slot, "Coins", {0, 25}, {380, 50}, "", 34, P::kInk),
                                     &P::label(slot, "Price", {0, -30}, {380, 44}, "", 30, P::kInk)});
        // Starts hidden, so a slot without a pack offers nothing to tap.
        slot.setActive(false);
    }
    plans.note = &P::label(coins, "Note", {0, -50}, {760, 120}, "", 34);
    // The store closes before the wallet opens, so the two panels are not left on top of each
    // other.
    TextButton::add(coins, "AddMoney", "Add money", {0, -330}, [&screen, &store] {
        store.setActive(false);
        screen.OnWalletBtn();
    });
    // Hangs from the root, not from the store, so it can stay in sight after the store is closed.
    plans.coinsRequestPanel = &WalletPanelsBuilder::notice(root, "CoinsRequested", "Your coin pack is requested.");
    auto& offers = *tabs.pages[1];
    P::picture(offers, "Video", "icon_video", {0, 200}, {160, 160});
    screen.rewardDialogText = &P::label(offers, "VideoReward", {0, 60}, {760, 70}, "", 40, P::kGold);
    auto& watch = TextButton::add(offers, "Watch", "", {0, -60}, [&screen] { screen.ShowRewardedAd(); });
    // The button's own label, handed over so that the screen can set its caption.
    screen.videoRewardText = watch.find("Label")->get<platform::Text>();
    P::closeButton(store, {0, -kBox.y / 2 + 90});
}

void MenuSceneBuilder::buildNotifications(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Notifications");
    constexpr Vec2 kSize{900, 700};
    P::box(panel, "Alerts", kSize);
    screen.widgets.notificationPanel = &panel;
    // A fixed text: the panel has no list, and no pointer to this label is kept.
    P::label(panel, "Empty", {0, 40}, {760, 200}, "No new notifications.", 40);
    P::closeButton(panel, {0, -kSize.y / 2 + 90});
}

void MenuSceneBuilder::buildDiceSelection(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "DiceSelection");
    constexpr Vec2 kSize{900, 700};
    P::box(panel, "Your dice", kSize);
    screen.dicePanel = &panel;
    for (int n = 0; n < shell::MenuScreen::kDiceSkins; ++n) {
        // Skins stand 160 apart from -320 on, 20 units between the buttons; a row of five would be
        // centred, ending at 320. The index is captured by value for OnDiceSelection.
        auto& skin = P::button(panel, "Dice" + std::to_string(n), "chip", {-320 + 160.f * static_cast<float>(n), 40},
                               {140, 140}, [&screen, n] { screen.OnDiceSelection(n); });
        // Skins count from 0 and sprites from 1: skin 0 is shown by "dice1_6".
        P::picture(skin, "Face", "dice" + std::to_string(n + 1) + "_6", {0, 0}, {110, 110});
        screen.diceMarks[n] = skin.get<platform::Image>();
    }
    const float side = (TextButton::kSize.x + 40) / 2;
    TextButton::add(panel, "Themes", "Board theme", {-side, -kSize.y / 2 + 90}, [&screen] { screen.openThemes(); });
    P::closeButton(panel, {side, -kSize.y / 2 + 90});
}

void MenuSceneBuilder::registerScene(platform::Device& device) {
    // Only records the builder under its name and index; the scene is built when the device loads
    // it. The screen that build returns is dropped here, as the root owns it.
    device.sceneRegistry().add(kName, kBuildIndex, [](platform::Device& d) { build(d); });
}

}  // namespace scenes

/*
 * Builds four of the menu's panels under the root it is given and wires them to the logic that
 * runs them. Each build step makes a panel, attaches or creates the shell component behind it, and
 * fills that component's pointers with the labels, fields and buttons it works on. Taps run back
 * through lambdas that hold the component or the menu screen by reference, so both must live as
 * long as the buttons. Positions count from the parent's centre, with y upwards.
 */
#include "scenes/InfoPanelsBuilder.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/GridLayout.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "shell/AboutPage.hpp"
#include "shell/GameList.hpp"
#include "shell/HouseVideo.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/WithdrawalScreen.hpp"

namespace scenes {

namespace {
using P = SceneParts;
using platform::Vec2;
using Content = platform::InputField::Content;

// Box size shared by the wallet, about and games panels. Half the height is 750, so their bottom
// buttons, at -kTall.y / 2 + 100, sit at y = -650.
constexpr Vec2 kTall{980, 1500};
constexpr float kFieldWidth = 760;
// Half a button plus half the gap: buttons centred at -kSide and +kSide stand side by side, 40
// apart.
const float kSide = (TextButton::kSize.x + 40) / 2;
}  // namespace

void InfoPanelsBuilder::build(platform::SceneObject& root, shell::MenuScreen& screen) {
    buildWallet(root, screen);
    buildAbout(root, screen);
    buildGameList(root, screen);
    buildHouseVideo(root, screen);
}

void InfoPanelsBuilder::buildWallet(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Wallet");
    P::box(panel, "Wallet", kTall);
    screen.walletPanel = &panel;
    auto& form = panel.addComponent<shell::WithdrawalScreen>();
    screen.withdrawal = &form;
    form.earned = &P::label(panel, "Earned", {0, 560}, {800, 60}, "", 40, P::kGold);
    P::label(panel, "Caption", {0, 490}, {800, 50}, "Withdraw earned coins to", 34);
    // Indexed by the same k that is cast to Kind and picks the tab and form, so the order here
    // must match the enum, and kKinds must not exceed the number of names.
    const char* kinds[] = {"Paytm", "UPI", "Bank"};
    for (int k = 0; k < shell::WithdrawalScreen::kKinds; ++k) {
        const auto kind = static_cast<shell::WithdrawalScreen::Kind>(k);
        // Tabs land at x = -310, 0 and 310. The lambda copies kind because that local ends with
        // each pass of the loop, long before a tap.
        form.tabs[k] = &P::chip(panel, std::string(kinds[k]) + "Tab", kinds[k],
                                {-310 + 310.f * static_cast<float>(k), 400}, [&form, kind] { form.choose(kind); });
        auto& page = panel.addChild(std::string(kinds[k]) + "Form");
        page.transform().size = {900, 520};
        page.transform().position = {0, 90};
        form.forms[k] = &page;
    }
    // The loop above must have filled forms first. Field positions are relative to their page,
    // which sits at y = 90, so 150 here is 240 in the panel.
    form.paytm = &P::inputField(*form.forms[0], "Number", "Paytm number", {0, 150}, kFieldWidth, Content::Number);
    form.upi = &P::inputField(*form.forms[1], "Address", "UPI address", {0, 150}, kFieldWidth, Content::Email);
    form.bankName = &P::inputField(*form.forms[2], "BankName", "Bank name", {0, 150}, kFieldWidth);
    form.accountNumber =
        &P::inputField(*form.forms[2], "Account", "Account number", {0, 10}, kFieldWidth, Content::Number);
    // Bank codes mix letters and digits, so this field keeps the default content type instead of
    // Number.
    form.ifsc = &P::inputField(*form.forms[2], "Ifsc", "IFSC code", {0, -130}, kFieldWidth);
    // Belongs to the panel, not to a page, so one amount field serves all three kinds.
    form.amount = &P::inputField(panel, "Amount", "Coins to withdraw", {0, -250}, kFieldWidth, Content::Number);
    form.error = &P::label(panel, "Error", {0, -370}, {860, 60}, "", 32, platform::Dialog::kErrorInk);
    auto& withdraw =
        TextButton::add(panel, "Withdraw", "Withdraw", {-kSide, -kTall.y / 2 + 100}, [&form] { form.withdraw(); });
    form.withdrawButton = withdraw.get<platform::Button>();
    P::closeButton(panel, {kSide, -kTall.y / 2 + 100});
}

void InfoPanelsBuilder::buildAbout(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "About");
    P::box(panel, "About", kTall);
    screen.aboutPanel = &panel;
    auto& page = panel.addComponent<shell::AboutPage>();
    // Read once, here: screen.api has to be set before the panels are built. The game list relies
    // on the same order.
    page.api = screen.api;
    // Clear of the title ribbon above it.
    P::logo(panel, {0, 380});
    page.description = &P::label(panel, "Description", {0, -10}, {820, 420},
                                 "Pebblecourt is Ludo played for coins: race your four pawns home against friends, "
                                 "players from everywhere or the computer, in Classic, Quick and Master rules.",
                                 36);
    page.note = &P::label(panel, "Note", {0, -290}, {820, 80}, "", 30);
    TextButton::add(panel, "Website", "Website", {-kSide, -400}, [&screen] { screen.OnAboutUs(); });
    TextButton::add(panel, "Privacy", "Privacy", {kSide, -400}, [&screen] { screen.OnPrivacyPolicy(); });
    TextButton::add(panel, "Terms", "Terms", {-kSide, -kTall.y / 2 + 100},
                    [&screen] { screen.OnTermsandConditions(); });
    P::closeButton(panel, {kSide, -kTall.y / 2 + 100});
}

void InfoPanelsBuilder::buildGameList(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Games");
    P::box(panel, "More games", kTall);
    screen.gameListPanel = &panel;
    auto& list = panel.addComponent<shell::GameList>();
    list.api = screen.api;
    constexpr Vec2 kView{880, 1060};
    auto& view = panel.addChild("ListView");
    view.transform().position = {0, 20};
    view.transform().size = kView;
    auto& content = view.addChild("List");
    content.transform().size = kView;
    auto& grid = content.addComponent<platform::GridLayout>();
    // Two cells and one gap, 2 * 420 + 40, fill the view's width of 880 exactly; change them
    // together.
    grid.cell = {420, 330};
    grid.spacing = {40, 30};
    grid.columns = 2;
    view.addComponent<platform::ScrollView>().content = &content;
    list.content = &content;
    list.note = &P::label(panel, "Note", {0, 20}, {800, 120}, "", 38);
    // Captures nothing, so it can still run after this method has returned. The card matches the
    // grid's cell size and gets no position of its own, as the grid places it.
    list.makeEntry = [](platform::SceneObject& parent, int position) {
        auto& entry = P::picture(parent, "Game" + std::to_string(position), "game_card", {}, {420, 330});
        shell::GameList::Entry e;
        e.picture = P::picture(entry, "Picture", "icon_games", {0, 45}, {200, 200}).get<platform::Image>();
        e.name = &P::label(entry, "Name", {0, -120}, {400, 60}, "", 34, P::kInk);
        return e;
    };
    P::closeButton(panel, {0, -kTall.y / 2 + 100});
}

void InfoPanelsBuilder::buildHouseVideo(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "HouseVideo");
    P::picture(panel, "Box", "dialog_panel", {}, {900, 760});
    P::logo(panel, {0, 150});
    P::label(panel, "Tagline", {0, -60}, {800, 70}, "Ludo played for coins", 44);
    // Sits on its own object under root rather than on the panel it controls, unlike the
    // components of the other three panels.
    auto& video = root.addChild("HouseVideoLogic").addComponent<shell::HouseVideo>();
    video.panel = &panel;
    video.countdown = &P::label(panel, "Countdown", {0, -150}, {800, 60}, "", 36, P::kGold);
    // The only button here: leaving goes through skip(), so the component takes part in it, where
    // the other panels use the shared close button.
    TextButton::add(panel, "Skip", "Skip", {0, -280}, [&video] { video.skip(); });
    screen.houseVideo = &video;
}

}  // namespace scenes

/*
 * Builds three panels under the menu's root and gives the menu screen pointers to them, so that it
 * can reach them later. The about page and the game list copy the screen's API manager, so the
 * screen's api must be set before build runs. The list also gets a function that makes its cards
 * on demand, since their number is not known here. Buttons call the screen or the video through
 * captured references, so both must live as long as the panels.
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

namespace scenes {

namespace {
using P = SceneParts;
using platform::Vec2;

constexpr Vec2 kTall{980, 1500};
// Half a button plus half of a 40-unit gap: two buttons centred at -kSide and kSide stand 40 units
// apart.
const float kSide = (TextButton::kSize.x + 40) / 2;
}  // namespace

void InfoPanelsBuilder::build(platform::SceneObject& root, shell::MenuScreen& screen) {
    buildAbout(root, screen);
    buildGameList(root, screen);
    buildHouseVideo(root, screen);
}

void InfoPanelsBuilder::buildAbout(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "About");
    P::box(panel, "About", kTall);
    screen.aboutPanel = &panel;
    auto& page = panel.addComponent<shell::AboutPage>();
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
    // Two columns of 420 and the 40 between them fill the view's width of 880 exactly, so cell,
    // spacing, columns and kView have to change together.
    grid.cell = {420, 330};
    grid.spacing = {40, 30};
    grid.columns = 2;
    view.addComponent<platform::ScrollView>().content = &content;
    list.content = &content;
    list.note = &P::label(panel, "Note", {0, 20}, {800, 120}, "", 38);
    // Captures nothing, so the list can keep it and call it after this build has returned. The
    // position only goes into the object's name (Game0, Game1 and so on); the card itself is given
    // no place, because the grid on the list's content arranges it.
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
    // The logic sits on an object of its own under the root, not on the panel, so switching the
    // panel off leaves the component's object active.
    auto& video = root.addChild("HouseVideoLogic").addComponent<shell::HouseVideo>();
    video.panel = &panel;
    video.countdown = &P::label(panel, "Countdown", {0, -150}, {800, 60}, "", 36, P::kGold);
    TextButton::add(panel, "Skip", "Skip", {0, -280}, [&video] { video.skip(); });
    screen.houseVideo = &video;
}

}  // namespace scenes

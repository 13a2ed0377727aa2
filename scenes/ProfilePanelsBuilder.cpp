/*
 * Builds the menu's settings, board theme, profile, identity document and file chooser panels, and
 * connects their buttons to the shell components that do the work. Each method makes a hidden
 * panel, adds its component, fills the component's pointers and, where the menu opens the panel,
 * stores it in the menu screen. Arrays such as icons, entries and pictures are filled in the order
 * in which the loops number the buttons, so a button's index and its picture belong together. The
 * backend pointer is copied while building, so the menu screen must have it before build() is
 * called.
 */
#include "scenes/ProfilePanelsBuilder.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backend/APIManager.hpp"
#include "backend/ProfileChoice.hpp"
#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "shell/FileChooser.hpp"
#include "shell/KycScreen.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/ProfileEditor.hpp"
#include "shell/SettingsWindow.hpp"
#include "shell/ThemePanel.hpp"

namespace scenes {

namespace {

using P = SceneParts;
using platform::Vec2;

constexpr Vec2 kSwitch{170, 90};
constexpr float kRowStep = 150;

}  // namespace

// The file chooser comes last because later children lie on top, so it covers the identity
// documents panel when both are open.
void ProfilePanelsBuilder::build(platform::SceneObject& root, shell::MenuScreen& screen) {
    buildSettings(root, screen);
    buildThemes(root, screen);
    screen.profileEditorPanel = &buildProfileEditor(root, screen.api);
    buildKyc(root, screen);
    buildFileChooser(root);
}

void ProfilePanelsBuilder::buildSettings(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Settings");
    constexpr Vec2 kSize{920, 1160};
    P::box(panel, "Settings", kSize);
    screen.settingsPanel = &panel;
    auto& window = panel.addComponent<shell::SettingsWindow>();
    using Switch = shell::SettingsWindow::Switch;
    // The name identifies the scene object, the caption is what the player reads, and the switch
    // is what a tap passes to the window.
    struct Row {
        const char* name;
        const char* caption;
        Switch which;
    };
    // The states and pictures arrays are filled by position in this table, while a tap passes the
    // enum value, so the rows must stay in the order in which the window reads those arrays. A row
    // too few would compile and leave null texts.
    static constexpr Row kRows[shell::SettingsWindow::kSwitches] = {
        {"Sounds", "Sounds", Switch::Sounds},
        {"Notifications", "Reminders", Switch::Notifications},
        {"Vibrations", "Vibration", Switch::Vibrations},
        {"FriendRequests", "Friend requests", Switch::FriendRequests},
        {"PrivateRooms", "Private invitations", Switch::PrivateRooms},
    };
    for (int i = 0; i < shell::SettingsWindow::kSwitches; ++i) {
        const auto& row = kRows[i];
        // Rows go down from 290 in steps of 150, so the fifth lies at -310. They are 124 high,
        // which leaves 26 between them.
        const float y = 290 - kRowStep * static_cast<float>(i);
        auto& line = P::picture(panel, row.name, "settings_row", {0, y}, {800, 124});
        P::label(line, "Caption", {-130, 0}, {480, 80}, row.caption, 40);
        window.states[i] = &P::label(line, "State", {160, 0}, {110, 70}, "", 32, P::kGold);
        const auto which = row.which;
        // Each switch is built with the picture for on, whatever the setting is; the window gets
        // the image and the state label so that it can show the real value.
        auto& toggle = P::button(line, "Switch", shell::SettingsWindow::kOnPicture, {300, 0}, kSwitch,
                                 [&window, which] { window.toggle(which); });
        window.pictures[i] = toggle.get<platform::Image>();
    }
    // Lets the menu screen follow a switch that was changed in this window.
    window.onChanged = [&screen] { screen.showSwitches(); };
    P::closeButton(panel, {0, -kSize.y / 2 + 100});
}

void ProfilePanelsBuilder::buildThemes(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Themes");
    constexpr Vec2 kSize{960, 1500};
    P::box(panel, "Board theme", kSize);
    screen.themePanel = &panel;
    auto& themes = panel.addComponent<shell::ThemePanel>();
    // Shows the default theme until the component puts another picture in. The board is a child of
    // the preview, so it stays over whichever theme is shown.
    auto& preview =
        P::picture(panel, "Preview", match::BoardTheme::picture(match::BoardTheme::kDefault), {0, 360}, {270, 480});
    themes.preview = preview.get<platform::Image>();
    P::picture(preview, "Board", "board", {0, 0}, {240, 240});
    constexpr Vec2 kThumb{160, 270};
    constexpr int kPerRow = 4;
    for (int i = 0; i < match::BoardTheme::kThemes; ++i) {
        const int row = i / kPerRow, column = i % kPerRow;
        // Centres a row by its own number of thumbnails. Four give x = -300, -100, 100 and 300.
        // The second row takes whatever is left after the first four, so this serves two rows at
        // most, that is up to eight themes.
        const int inRow = row == 0 ? kPerRow : match::BoardTheme::kThemes - kPerRow;
        const Vec2 at{(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.f) * 200,
                      -30 - 300.f * static_cast<float>(row)};
        // Themes are numbered from 1 and icons from 0: icons[0] belongs to theme 1.
        const int theme = i + 1;
        auto& icon = P::button(panel, "Theme" + std::to_string(theme), "thumb_frame", at, kThumb,
                               [&themes, theme] { themes.choose(theme); });
        P::picture(icon, "Picture", match::BoardTheme::picture(theme), {0, 0}, {kThumb.x - 24, kThumb.y - 24});
        themes.icons[i] = icon.get<platform::Image>();
    }
    P::closeButton(panel, {0, -kSize.y / 2 + 100});
}

platform::SceneObject& ProfilePanelsBuilder::buildProfileEditor(platform::SceneObject& root, backend::APIManager* api) {
    auto& panel = DialogBuilder::panel(root, "EditProfile");
    constexpr Vec2 kSize{960, 1500};
    P::box(panel, "Edit profile", kSize);
    auto& editor = panel.addComponent<shell::ProfileEditor>();
    editor.api = api;
    auto& frame = P::picture(panel, "Frame", "avatar_frame", {0, 470}, {190, 190});
    editor.preview = P::picture(frame, "Picture", "avatar_01", {0, 0}, {164, 164}).get<platform::Image>();
    editor.nameInput = &P::inputField(panel, "Name", "Your name", {0, 290}, 760);
    // Taken from the backend's rule for names, so the field stops the player at the same length.
    editor.nameInput->characterLimit = backend::ProfileChoice::kMaxNameCharacters;
    constexpr int kPerRow = 6;
    constexpr float kStep = 140;
    for (int i = 0; i < backend::ProfileChoice::kAvatars; ++i) {
        const int row = i / kPerRow, column = i % kPerRow;
        // The last row may be short and is centred by what it holds. With eight avatars it would
        // have two, at x = -70 and 70.
        const int inRow = std::min(kPerRow, backend::ProfileChoice::kAvatars - row * kPerRow);
        const Vec2 at{(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.f) * kStep,
                      140 - kStep * static_cast<float>(row)};
        auto& entry = P::button(panel, "Avatar" + std::to_string(i), "avatar_frame", at, {124, 124},
                                [&editor, i] { editor.ClickButton(i); });
        P::picture(entry, "Picture", backend::ProfileChoice::avatarPicture(i), {0, 0}, {106, 106});
        // Appended in loop order, so entries[i] is the frame of the avatar that ClickButton(i)
        // chooses.
        editor.entries.push_back(entry.get<platform::Image>());
    }
    editor.message = &P::label(panel, "Message", {0, -440}, {800, 70}, "", 34, platform::Dialog::kErrorInk);
    // Asks for the account at each call rather than once, so a later change of account is seen.
    // Without a backend the answer is an empty string.
    editor.account = [api] { return api ? api->profileAccount() : std::string(); };
    const float side = (TextButton::kSize.x + 40) / 2;
    TextButton::add(panel, "Save", "Save", {-side, -kSize.y / 2 + 100}, [&editor] { editor.Save(); });
    P::closeButton(panel, {side, -kSize.y / 2 + 100});
    return panel;
}

void ProfilePanelsBuilder::buildKyc(platform::SceneObject& root, shell::MenuScreen& screen) {
    auto& panel = DialogBuilder::panel(root, "Kyc");
    constexpr Vec2 kSize{960, 1500};
    P::box(panel, "Identity documents", kSize);
    screen.kycPanel = &panel;
    auto& kyc = panel.addComponent<shell::KycScreen>();
    kyc.api = screen.api;
    struct Slot {
        const char* name;
        const char* caption;
        Vec2 at;
    };
    // In the order of the screen's slots: Aadhaar front, PAN card, Aadhaar back.
    static constexpr Slot kSlots[shell::KycScreen::kSlots] = {
        {"AadhaarFront", "Aadhaar front", {-225, 330}},
        {"Pan", "PAN card", {0, -110}},
        {"AadhaarBack", "Aadhaar back", {225, 330}},
    };
    // The index s ties a card together: its Choose button passes s, and the chosen picture belongs
    // in pictures[s]. Cards are 400 by 440; the upper two end at y 110, just where the PAN card in
    // the middle begins.
    for (int s = 0; s < shell::KycScreen::kSlots; ++s) {
        const auto& slot = kSlots[s];
        auto& card = panel.addChild(slot.name);
        card.transform().position = slot.at;
        card.transform().size = {400, 440};
        P::label(card, "Caption", {0, 155}, {400, 60}, slot.caption, 36);
        kyc.pictures[s] = P::picture(card, "Picture", "document_slot", {0, 0}, {380, 240}).get<platform::Image>();
        TextButton::add(card, "Choose", "Choose", {0, -200}, [&kyc, s] { kyc.choose(s); });
    }
    P::label(panel, "Note", {0, -470}, {840, 80}, "PNG or JPEG pictures of at most 2 MB each.", 30);
    const float side = (TextButton::kSize.x + 40) / 2;
    TextButton::add(panel, "Upload", "Upload", {-side, -kSize.y / 2 + 100}, [&kyc] { kyc.upload(); });
    P::closeButton(panel, {side, -kSize.y / 2 + 100});
    // Added after the panel's other parts, so that it lies over the buttons while it is shown.
    kyc.loading = &DialogBuilder::loadingOverlay(panel, "Loading");
    // Filled by the screen once the menu's dialog exists.
    screen.kyc = &kyc;
}

void ProfilePanelsBuilder::buildFileChooser(platform::SceneObject& root) {
    auto& panel = DialogBuilder::panel(root, "FileChooser");
    constexpr Vec2 kSize{960, 1500};
    P::box(panel, "Choose a picture", kSize);
    // The logic has an object of its own beside the panel, so hiding the panel does not switch the
    // chooser off.
    auto& chooser = root.addChild("FileChooserLogic").addComponent<shell::FileChooser>();
    chooser.panel = &panel;
    // P::box must have run before this, as it makes the child named "Title"; the result is used
    // unchecked.
    chooser.title = panel.find("Title")->get<platform::Text>();
    // getenv gives null when HOME is not set; the chooser then keeps its own starting folder.
    if (const char* home = std::getenv("HOME")) chooser.startFolder = home;
    chooser.folder = &P::inputField(panel, "Folder", "Folder", {-110, 490}, 620);
    chooser.folder->characterLimit = 0;
    P::button(
        panel, "Open", "tile_blue", {330, 490}, {200, 84}, [&chooser] { chooser.list(); }, "Open", 36);
    chooser.note = &P::label(panel, "Note", {0, 400}, {840, 60}, "", 30, P::kGold);
    // Seven rows and a half in sight between the note and the cancel button, the half telling
    // that more lie below.
    constexpr float kRowStep = 112, kListTop = 350, kListHeight = 7.5f * kRowStep;
    // The local step of 112 hides the file's 150. The view is 7.5 * 112 = 840 high with its middle
    // at -70, so it reaches from 350 down to -490. Row 0 lies half a step below its top edge, at
    // 420 - 56 = 364.
    auto& view = panel.addChild("Files");
    view.transform().position = {0, kListTop - kListHeight / 2};
    view.transform().size = {840, kListHeight};
    auto& content = view.addChild("List");
    content.transform().position = {0, kListHeight / 2 - kRowStep / 2};
    chooser.content = &content;
    chooser.listView = &view.addComponent<platform::ScrollView>();
    chooser.listView->content = &content;
    // Makes one row on request; position 3 lies 336 below row 0. The tap is empty as built, and
    // the Button is returned so that the chooser can set what it does for that file.
    chooser.makeEntry = [](platform::SceneObject& parent, int position) {
        auto& row = P::button(parent, "File" + std::to_string(position), "settings_row",
                              {0, -kRowStep * static_cast<float>(position)}, {800, 100}, [] {});
        return shell::FileChooser::Entry{&row, row.get<platform::Button>(),
                                         &P::label(row, "Name", {0, 0}, {760, 70}, "", 32)};
    };
    // Goes through the chooser instead of a plain close button, so the component learns that
    // nothing was chosen.
    TextButton::add(panel, "Cancel", "Cancel", {0, -kSize.y / 2 + 100}, [&chooser] { chooser.cancel(); });
}

}  // namespace scenes

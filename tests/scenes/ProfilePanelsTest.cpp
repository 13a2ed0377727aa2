// The panels about the player: the settings window's switches take effect at once and are
// kept; the board themes; the profile editor; the identity documents chosen in the game's own
// file chooser; the player-information window and the pack shops of a match.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "MenuFixture.hpp"
#include "backend/ProfileChoice.hpp"
#include "match/BoardTheme.hpp"
#include "match/GameBackend.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/PlayerAvatarController.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "platform/AudioMixer.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/ImagePicker.hpp"
#include "platform/InputField.hpp"
#include "platform/Notifications.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "shell/SettingsWindow.hpp"

namespace {

using match::StaticStrings;
using menu_test::coins;
using menu_test::Menu;

// Opens the settings window while it is being built, so a test that uses it starts with that
// window showing and the stored preferences as the menu left them. The helpers take a row's name
// and look it up below "Settings/"; the name must be one of the window's rows, since the object
// found is used at once.
struct SettingsMenu : Menu {
    SettingsMenu() {
        EXPECT_TRUE(tap("Menu/Settings"));
        device.step();
    }
    std::string state(const std::string& row) { return text("Settings/" + row + "/State"); }
    std::string picture(const std::string& row) {
        return at("Settings/" + row + "/Switch")->get<platform::Image>()->sprite;
    }
    // The fallback of -1 tells a key that was not written from a stored 0 or 1.
    int stored(std::string_view key) { return device.preferences().getInt(key, -1); }
};

TEST(ProfilePanelsTest, AFreshInstallShowsEverySwitchOnAndEachTapIsKept) {
    SettingsMenu menu;
    EXPECT_TRUE(menu.at("Settings")->activeSelf());
    struct Case {
        const char* row;
        std::string_view key;
    };
    const Case cases[] = {{"Notifications", StaticStrings::NotificationsKey},
                          {"Vibrations", StaticStrings::VibrationsKey},
                          {"FriendRequests", StaticStrings::FriendsRequestesKey},
                          {"PrivateRooms", StaticStrings::PrivateRoomKey},
                          {"Sounds", StaticStrings::SoundsKey}};
    // Three taps take each row from On to Off, back to On and to Off again. The odd number
    // matters: it leaves each row Off, which differs from the fresh state, so the check after
    // reopening can tell kept values from defaults.
    for (const auto& c : cases) {
        EXPECT_EQ(menu.state(c.row), "On") << c.row;
        EXPECT_EQ(menu.picture(c.row), shell::SettingsWindow::kOnPicture) << c.row;
        EXPECT_EQ(menu.stored(c.key), -1) << c.row << ": nothing is written before a tap";
        ASSERT_TRUE(menu.tap("Settings/" + std::string(c.row) + "/Switch"));
        EXPECT_EQ(menu.state(c.row), "Off") << c.row;
        EXPECT_EQ(menu.picture(c.row), shell::SettingsWindow::kOffPicture) << c.row;
        // The stored number runs against the caption: 1 means switched off and 0 means switched
        // on. A missing key counts as on, as the first check of the loop shows.
        EXPECT_EQ(menu.stored(c.key), 1) << c.row;
        ASSERT_TRUE(menu.tap("Settings/" + std::string(c.row) + "/Switch"));
        EXPECT_EQ(menu.stored(c.key), 0) << c.row;
        ASSERT_TRUE(menu.tap("Settings/" + std::string(c.row) + "/Switch"));
    }
    // Reopened, the window shows what was kept.
    menu.key("back");
    // Back hides the window but leaves it in the scene, so it can still be looked up here and is
    // shown again by the next tap.
    EXPECT_FALSE(menu.at("Settings")->activeSelf());
    ASSERT_TRUE(menu.tap("Menu/Settings"));
    for (const auto& c : cases) EXPECT_EQ(menu.state(c.row), "Off") << c.row;
}

TEST(ProfilePanelsTest, TheSoundSwitchSetsTheVolumeAtOnceAndTheSpeakerButtonFollows) {
    SettingsMenu menu;
    auto& mixer = menu.device.service<platform::AudioMixer>();
    EXPECT_EQ(mixer.volume, 1);
    ASSERT_TRUE(menu.tap("Settings/Sounds/Switch"));
    EXPECT_EQ(mixer.volume, 0);
    // Two buttons share the speaker's role and exactly one of them shows: SoundOff while the
    // volume is 0, Sound otherwise. A test must therefore tap the one that is showing.
    EXPECT_TRUE(menu.at("Menu/SoundOff")->activeSelf());
    EXPECT_FALSE(menu.at("Menu/Sound")->activeSelf());
    // The speaker button turns sound back on; the switch shows it when the window opens again.
    menu.key("back");
    ASSERT_TRUE(menu.tap("Menu/SoundOff"));
    EXPECT_EQ(mixer.volume, 1);
    ASSERT_TRUE(menu.tap("Menu/Settings"));
    EXPECT_EQ(menu.state("Sounds"), "On");
}

TEST(ProfilePanelsTest, TheVibrationButtonAndTheSwitchAgree) {
    SettingsMenu menu;
    ASSERT_TRUE(menu.tap("Settings/Vibrations/Switch"));
    // The menu's caption changes while the settings window is still open, without waiting for it
    // to close.
    EXPECT_EQ(menu.text("Menu/Vibration/Caption"), "Vibrate: Off");
    menu.key("back");
    ASSERT_TRUE(menu.tap("Menu/Vibration"));
    ASSERT_TRUE(menu.tap("Menu/Settings"));
    EXPECT_EQ(menu.state("Vibrations"), "On");
}

TEST(ProfilePanelsTest, TurningRemindersOffCancelsThePendingOne) {
    SettingsMenu menu;
    auto& notifications = menu.device.service<platform::Notifications>();
    // The reminder is scheduled under the same identifier that the switch cancels. With another
    // identifier it would still be pending after the tap.
    notifications.schedule(shell::SettingsWindow::kReminderNotification, "Pebblecourt", "Get your FREE fortune spin!");
    ASSERT_TRUE(menu.tap("Settings/Notifications/Switch"));
    EXPECT_FALSE(notifications.pending(shell::SettingsWindow::kReminderNotification));
}

TEST(ProfilePanelsTest, TheMatchHonoursTheSoundSwitch) {
    Menu menu;
    // The preference is written directly, with 1 meaning off, and the settings window is not
    // touched. The silence found below therefore comes from the match reading the stored value,
    // not from a switch having set the mixer.
    menu.device.preferences().setInt(StaticStrings::SoundsKey, 1);
    auto& mixer = menu.device.service<platform::AudioMixer>();
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    menu.device.step();
    EXPECT_EQ(mixer.volume, 0) << "sounds switched off stay off in a match";
    EXPECT_TRUE(
        menu.device.findPath(std::string(scenes::GameSceneBuilder::kName) + "/Controls/SoundButton/Off")->activeSelf());
}

TEST(ProfilePanelsTest, AChosenThemeIsKeptAndTheNextMatchIsPlayedOnIt) {
    Menu menu;
    auto& prefs = menu.device.preferences();
    EXPECT_EQ(match::BoardTheme::chosen(prefs), 7) << "a fresh install gets the seventh";
    // Read without going through BoardTheme, to show that the 7 is really in the store and is not
    // just a fallback worked out by chosen on each call.
    EXPECT_EQ(prefs.getInt(match::BoardTheme::kKey), 7) << "and keeps it";
    ASSERT_TRUE(menu.tap("Menu/Dice"));
    ASSERT_TRUE(menu.tap("DiceSelection/Themes"));
    // A theme's picture is named "theme_" followed by its number, and the preview opens on the
    // theme in force.
    EXPECT_EQ(menu.at("Themes/Preview")->get<platform::Image>()->sprite, "theme_7");
    ASSERT_TRUE(menu.tap("Themes/Theme3"));
    EXPECT_EQ(prefs.getInt(match::BoardTheme::kKey), 3);
    EXPECT_EQ(menu.at("Themes/Preview")->get<platform::Image>()->sprite, "theme_3");
    // The theme window was opened from the dice window, so the two are closed in reverse order to
    // get back to the menu's own buttons.
    ASSERT_TRUE(menu.tap("Themes/Close"));
    ASSERT_TRUE(menu.tap("DiceSelection/Close"));
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    auto* background = menu.device.findPath(std::string(scenes::GameSceneBuilder::kName) + "/Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->get<platform::Image>()->sprite, "theme_3");
}

TEST(ProfilePanelsTest, AStoredThemeOutsideTheListShowsTheDefault) {
    platform::Preferences prefs;
    // The value 8 is one past the seventh theme and 0 is the usual value of an empty number; -3
    // and 1000 lie far outside on either side.
    for (int stored : {0, -3, 8, 1000}) {
        prefs.setInt(match::BoardTheme::kKey, stored);
        EXPECT_EQ(match::BoardTheme::chosen(prefs), match::BoardTheme::kDefault) << stored;
        // The raw stored number goes in here, not the result of chosen, so picture has to do its
        // own range check. With 8 it must give "theme_7", not "theme_8".
        EXPECT_EQ(match::BoardTheme::picture(stored), "theme_7") << stored;
    }
}

TEST(ProfilePanelsTest, WinRatesAreWholePercentagesWithHalvesToTheEvenNeighbour) {
    struct Case {
        int won, played;
        const char* text;
    };
    // The two eighths tell the rounding rule apart from plain half-up: 1 of 8 is 12.5 and goes
    // down to 12, while 3 of 8 is 37.5 and goes up to 38, both even. The pair 4 of 0 checks that
    // no games played gives "0%" instead of a division by zero.
    const Case cases[] = {{1, 2, "50%"}, {1, 8, "12%"}, {3, 8, "38%"},     {2, 3, "67%"},
                          {0, 9, "0%"},  {4, 0, "0%"},  {250, 250, "100%"}};
    for (const auto& c : cases)
        EXPECT_EQ(matchflow::PlayerInfoController::winRateText(c.won, c.played), c.text) << c.won << "/" << c.played;
}

TEST(ProfilePanelsTest, TappingASeatInAMatchShowsWhoPlaysThereAndBackClosesIt) {
    Menu menu;
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    menu.device.step();
    auto& gm = menu.game();
    auto& seats = menu.match().seats();
    ASSERT_EQ(seats.size(), 2u);
    const std::string window = std::string(scenes::GameSceneBuilder::kName) + "/PlayerInfoWindow";
    // Each figure sits in a row of its own with a Value child. The text is read afresh on every
    // call, so the same helper serves for both seats opened in this test.
    auto value = [&](const std::string& row) {
        return menu.device.findPath(window + "/Box/" + row + "/Value")->get<platform::Text>()->text;
    };
    const auto& computer = seats[1];
    ASSERT_TRUE(computer.AvatarObject->get<platform::Button>()->tap());
    EXPECT_TRUE(menu.device.findPath(window)->activeSelf());
    EXPECT_EQ(menu.device.findPath(window + "/Box/Name")->get<platform::Text>()->text, computer.name);
    EXPECT_EQ(menu.device.findPath(window + "/Box/Frame/Picture")->get<platform::Image>()->sprite, computer.avatar);
    // std::stoi throws when the text does not begin with a number, so a computer seat showing "-"
    // would fail here and not slip through as zero.
    const int played = std::stoi(value("GamesPlayed"));
    EXPECT_GE(played, 500);
    const int two = std::stoi(value("TwoPlayerWins")), four = std::stoi(value("FourPlayerWins"));
    EXPECT_EQ(std::stoi(value("GamesWon")), two + four);
    // The computer's record is not fixed to known numbers, so the rate is worked out again from
    // the figures on show. With 300 and 100 wins in 1000 games the window would have to say "40%".
    EXPECT_EQ(value("WinRate"), matchflow::PlayerInfoController::winRateText(two + four, played));

    menu.key("back");
    EXPECT_FALSE(menu.device.findPath(window)->activeSelf());
    EXPECT_NE(menu.device.findPath(std::string(scenes::GameSceneBuilder::kName)), nullptr) << "the match goes on";

    // The local player's own seat: a record never loaded shows no made-up numbers.
    ASSERT_TRUE(seats[0].AvatarObject->get<platform::Button>()->tap());
    EXPECT_EQ(menu.device.findPath(window + "/Box/Name")->get<platform::Text>()->text, gm.nameMy);
    EXPECT_EQ(value("TwoPlayerWins"), "-");
}

TEST(ProfilePanelsTest, ThePlayerInfoWindowOffersEditingToThePlayerAndAFriendRequestToAPerson) {
    Menu menu;
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    menu.device.step();
    auto& gm = menu.game();
    const std::string root = scenes::GameSceneBuilder::kName;
    const std::string box = root + "/PlayerInfoWindow/Box/";
    // Asks for the whole chain of parents to be active, so a button counts as shown only while the
    // window around it is open too.
    auto shown = [&](const std::string& path) { return menu.device.findPath(path)->activeInHierarchy(); };
    auto tap = [&](const std::string& path) { return menu.device.findPath(path)->get<platform::Button>()->tap(); };
    auto* info = menu.device.findComponent<matchflow::PlayerInfoController>(true);
    ASSERT_NE(info, nullptr);
    // Held to the end of the test because ShowPlayerInfo is called straight on the component
    // below, not from within a step of the device.
    platform::Device::Scope scope(menu.device);

    info->ShowPlayerInfo(1);  // a computer seat: nobody to befriend, nothing to edit
    EXPECT_FALSE(shown(box + "AddFriend"));
    EXPECT_FALSE(shown(box + "EditProfile"));

    // The same seat held by a person of an online match.
    menu.match().seats()[1].isBot = false;
    // The friend button needs both changes: a seat that is not a computer and a match that is not
    // on one phone. Both are put back before the player's own seat is opened, so the rest of the
    // test runs in the match as it began.
    gm.isLocalMultiplayer = false;
    info->ShowPlayerInfo(1);
    ASSERT_TRUE(shown(box + "AddFriend"));
    ASSERT_TRUE(tap(box + "AddFriend"));
    const auto& calls = menu.device.service<match::GameBackend>().calls;
    // The request names the seat's id, not its index at the table.
    EXPECT_EQ(calls.back(), "add friend " + menu.match().seats()[1].id);
    const auto* message = menu.device.findPath(box + "Message")->get<platform::Text>();
    EXPECT_EQ(message->text, "Friend request sent.");
    EXPECT_EQ(message->colour, platform::Dialog::kSuccessInk) << "in the ink of every message";
    EXPECT_FALSE(shown(box + "AddFriend")) << "one request per opening";
    gm.isLocalMultiplayer = true;
    menu.match().seats()[1].isBot = true;

    // The window is still open from the seat before. Calling again fills it for the new seat, so
    // the buttons left from the last one must be set again and not just added to.
    info->ShowPlayerInfo(0);
    EXPECT_FALSE(shown(box + "AddFriend"));
    ASSERT_TRUE(shown(box + "EditProfile"));
    ASSERT_TRUE(tap(box + "EditProfile"));
    menu.device.step();
    EXPECT_FALSE(shown(root + "/PlayerInfoWindow"));
    ASSERT_TRUE(shown(root + "/EditProfile")) << "the profile editor opens over the match";
    auto* name = menu.device.findPath(root + "/EditProfile/Name");
    // The field is touched at its centre on the screen, with a finger as the pointer, and the
    // keyboard is expected one step later.
    ASSERT_TRUE(platform::ScreenGeometry::tapAt(menu.device, platform::ScreenGeometry::rectOf(*name).centre(),
                                                platform::TextInput::Pointer::Touch));
    menu.device.step();
    EXPECT_TRUE(shown(root + "/Keyboard/Panel")) << "with the game's keyboard for its field";

    // Saved, the new name and picture show on the player's own seat at once.
    name->get<platform::InputField>()->setText("Renamed");
    ASSERT_TRUE(tap(root + "/EditProfile/Avatar5"));
    ASSERT_TRUE(tap(root + "/EditProfile/Save"));
    menu.device.step();
    // Looked up after the save and the step. The name has to arrive in two places, the seat's
    // record and the text of the avatar object that shows it, and they are checked separately.
    const auto& mine = menu.match().seats()[static_cast<std::size_t>(menu.match().localSeat())];
    EXPECT_EQ(mine.name, "Renamed");
    ASSERT_NE(mine.AvatarObject, nullptr);
    const auto& avatar = *mine.AvatarObject->get<matchflow::PlayerAvatarController>();
    EXPECT_EQ(avatar.Name->get<platform::Text>()->text, "Renamed");
    // Compared with the game manager's own picture name, so the seat and the profile must agree
    // whatever Avatar5 is called.
    EXPECT_EQ(avatar.Avatar->get<platform::Image>()->sprite, gm.avatarMy);
}

TEST(ProfilePanelsTest, TheMatchShopSellsPacksAndABoughtPackLowersTheShownBalance) {
    Menu menu;
    ASSERT_TRUE(menu.tap("Menu/PlayComputer"));
    menu.device.step();
    auto& gm = menu.game();
    // The balance is set after the match has started and before the shop opens, so the sums below
    // are exact: 6000 less 5000 for the pack leaves 1000.
    gm.coinsCount = platform::Money::coins(6000);
    const std::string shop = std::string(scenes::GameSceneBuilder::kName) + "/Shop";
    auto text = [&](const std::string& path) {
        return menu.device.findPath(shop + "/" + path)->get<platform::Text>()->text;
    };
    auto tap = [&](const std::string& path) { return menu.device.findPath(path)->get<platform::Button>()->tap(); };
    ASSERT_TRUE(tap(std::string(scenes::GameSceneBuilder::kName) + "/Controls/ShopButton"));
    menu.device.step();
    // The shop groups thousands with a space, while the text of the amount itself has none. The
    // same balance is therefore "1 000" in the window and "1000" from coinsCount further down.
    EXPECT_EQ(text("Coins/Balance"), "6 000");
    // Children count from zero, so this is the second pack in the list.
    auto* emoticons = menu.device.findPath(shop + "/Chats")->childAt(1);
    ASSERT_NE(emoticons, nullptr);
    EXPECT_EQ(emoticons->find("Name")->get<platform::Text>()->text, "Emoticons");
    ASSERT_TRUE(emoticons->find("Buy")->get<platform::Button>()->tap());
    menu.device.step();
    EXPECT_EQ(gm.coinsCount.text(), "1000");
    EXPECT_EQ(text("Coins/Balance"), "1 000");
    EXPECT_EQ(emoticons->find("Buy/Label")->get<platform::Text>()->text, "Owned");
    // A pack that is owned can no longer be pressed, so it cannot be paid for twice.
    EXPECT_FALSE(emoticons->find("Buy")->get<platform::Button>()->interactable);

    // Too few coins for the next emoji pack: the message, and nothing paid.
    ASSERT_TRUE(tap(shop + "/EmojiTab"));
    menu.device.step();
    // This pack costs more than the 1000 coins left. The Buy button still takes the tap, and the
    // refusal comes as a window over the shop.
    auto* second = menu.device.findPath(shop + "/Emoji")->childAt(1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->find("Buy")->get<platform::Button>()->tap());
    EXPECT_TRUE(menu.device.findPath(std::string(scenes::GameSceneBuilder::kName) + "/NotEnoughCoins")->activeSelf());
    EXPECT_EQ(gm.coinsCount.text(), "1000");
    menu.key("back");
    EXPECT_FALSE(menu.device.findPath(std::string(scenes::GameSceneBuilder::kName) + "/NotEnoughCoins")->activeSelf());
    EXPECT_TRUE(menu.device.findPath(shop)->activeSelf()) << "back closes the newest window only";
}

TEST(ProfilePanelsTest, TheProfileEditorSavesANameAndAnAvatarShownAtOnceAndKeptForThisAccount) {
    Menu menu;
    ASSERT_TRUE(menu.tap("TopBar/Profile"));
    ASSERT_TRUE(menu.tap("Dashboard/EditProfile"));
    menu.device.step();
    auto& name = *menu.at("EditProfile/Name")->get<platform::InputField>();
    // The field opens with the name now in use, so saving without typing would keep it.
    EXPECT_EQ(name.text(), "Asha");
    // Spaces alone are not an empty string, yet they count as no name: the editor stays open with
    // a message and the old name remains.
    name.setText("   ");
    ASSERT_TRUE(menu.tap("EditProfile/Save"));
    EXPECT_EQ(menu.text("EditProfile/Message"), "Type a name to play under.");
    EXPECT_TRUE(menu.at("EditProfile")->activeSelf());
    EXPECT_EQ(menu.game().nameMy, "Asha");

    // Spaces at both ends are cut when the name is saved, while those between the words stay.
    name.setText("  Asha the Bold ");
    ASSERT_TRUE(menu.tap("EditProfile/Avatar5"));
    // The buttons count from 0 and the pictures from 1 with two digits, so Avatar5 stands for
    // index 5 and "avatar_06". The preview changes on the tap, before anything is saved.
    EXPECT_EQ(menu.at("EditProfile/Frame/Picture")->get<platform::Image>()->sprite, "avatar_06");
    ASSERT_TRUE(menu.tap("EditProfile/Save"));
    EXPECT_FALSE(menu.at("EditProfile")->activeSelf());
    auto& gm = menu.game();
    EXPECT_EQ(gm.nameMy, "Asha the Bold");
    EXPECT_EQ(gm.avatarMyIndex, 5);
    // The game manager holds the new name as soon as Save returns; the top bar is checked after
    // one more step.
    menu.device.step();
    EXPECT_EQ(menu.text("TopBar/Player"), "Asha the Bold");
    EXPECT_EQ(menu.at("TopBar/Profile/Avatar")->get<platform::Image>()->sprite, "avatar_06");
}

TEST(ProfilePanelsTest, AKeptProfileComesBackForItsOwnAccountOnly) {
    platform::Preferences prefs;
    backend::ProfileChoice::keep(prefs, "asha", "Asha the Bold", 5);
    match::GameManager other;
    // Another account finds nothing kept under its own id, and the manager stays at its starting
    // values: index 0 and an empty name.
    backend::ProfileChoice::apply(prefs, "ravi", other);
    EXPECT_EQ(other.avatarMyIndex, 0);
    EXPECT_TRUE(other.nameMy.empty());
    backend::ProfileChoice::apply(prefs, "asha", other);
    EXPECT_EQ(other.avatarMyIndex, 5);
    EXPECT_EQ(other.nameMy, "Asha the Bold");
    // Overwrites the kept avatar under the key made of "ProfileAvatar_" and the account's id. An
    // index of 99 is far past the list.
    prefs.setInt("ProfileAvatar_asha", 99);
    // A fresh manager is needed here: the earlier one already holds 5, so an index that was
    // refused could not be told from one that was left alone.
    match::GameManager third;
    backend::ProfileChoice::apply(prefs, "asha", third);
    EXPECT_EQ(third.avatarMyIndex, 0) << "an avatar outside the list is not taken";
}

// A PNG's first bytes, naming its size, as far as the picture checks read.
std::string pngOf(std::uint32_t width, std::uint32_t height) {
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them. The 16 bytes are the 8 of the signature, 4 for the length of the first
    // chunk and 4 for its name.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width comes before height, each as four bytes with the highest first, as PNG stores numbers.
    // A width of 300 becomes 00 00 01 2C.
    for (const auto side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(side >> shift & 0xFF);
    return bytes;
}

TEST(ProfilePanelsTest, DocumentsArePickedFromAFolderInTheGameAndSentOnlyWhenAllThreeAreThere) {
    Menu menu;
    const auto folder = std::filesystem::temp_directory_path() / "kyc-documents-test";
    std::filesystem::create_directories(folder);
    // A card photographed upright: taller than the slot is wide.
    std::ofstream(folder / "front.png", std::ios::binary) << pngOf(300, 600);
    // A file of another kind beside the picture gives the list something to leave out. Each stream
    // is a temporary that closes at the end of its statement, so the files are complete before the
    // chooser reads the folder.
    std::ofstream(folder / "notes.txt") << "not a picture";
    ASSERT_TRUE(menu.tap("Menu/Kyc"));
    ASSERT_TRUE(menu.tap("Kyc/AadhaarFront/Choose"));
    EXPECT_TRUE(menu.at("FileChooser")->activeSelf());
    EXPECT_EQ(menu.text("FileChooser/Title"), "Choose the Aadhaar front");
    menu.at("FileChooser/Folder")->get<platform::InputField>()->setText(folder.string());
    ASSERT_TRUE(menu.tap("FileChooser/Open"));
    EXPECT_EQ(menu.text("FileChooser/Files/List/File0/Name"), "front.png");
    // Rows are numbered from 0 and a missing one is found as null. With front.png as File0, the
    // text file would have been File1.
    EXPECT_EQ(menu.at("FileChooser/Files/List/File1"), nullptr) << "only pictures are listed";
    // Copied before the choice, because choosing a picture resizes this same object.
    const auto slot = menu.at("Kyc/AadhaarFront/Picture")->transform().size;
    ASSERT_TRUE(menu.tap("FileChooser/Files/List/File0"));
    EXPECT_FALSE(menu.at("FileChooser")->activeSelf());
    auto* picture = menu.at("Kyc/AadhaarFront/Picture");
    EXPECT_TRUE(platform::DownloadedPictures::isDownloaded(picture->get<platform::Image>()->sprite));
    // The picture is 300 by 600, half as wide as it is tall. It keeps the slot's full height and
    // takes half of that height as its width.
    EXPECT_EQ(picture->transform().size, (platform::Vec2{slot.y / 2, slot.y})) << "its own proportions, not the slot's";

    // One of the three pictures is chosen by now, so the upload has to stop at the message.
    ASSERT_TRUE(menu.tap("Kyc/Upload"));
    EXPECT_EQ(menu.dialog().text(), "Choose all three pictures first.");
    menu.key("back");

    // Cancelling a choice leaves the slot as it was.
    ASSERT_TRUE(menu.tap("Kyc/Pan/Choose"));
    ASSERT_TRUE(menu.tap("FileChooser/Cancel"));
    EXPECT_EQ(menu.at("Kyc/Pan/Picture")->get<platform::Image>()->sprite, "document_slot");
    // Cancelling must also end the request for a picture, not just close the window; a request
    // left waiting would still be open for the next choice.
    EXPECT_FALSE(menu.device.service<platform::ImagePicker>().waiting());
    std::filesystem::remove_all(folder);
}

// The chooser showed the first eight and said so; the wheel and a drag reached nothing more.
TEST(ProfilePanelsTest, TheFileChooserScrollsToTheLastPictureOfAFullFolder) {
    Menu menu;
    const auto folder = std::filesystem::temp_directory_path() / "kyc-many-pictures-test";
    std::filesystem::create_directories(folder);
    // Counts from 10 to 40, which makes 31 files with two digits in each name. The last row is
    // therefore File30.
    for (int i = 10; i < 41; ++i) std::ofstream(folder / ("photo" + std::to_string(i) + ".png")) << pngOf(4, 3);
    ASSERT_TRUE(menu.tap("Menu/Kyc"));
    ASSERT_TRUE(menu.tap("Kyc/Pan/Choose"));
    menu.at("FileChooser/Folder")->get<platform::InputField>()->setText(folder.string());
    ASSERT_TRUE(menu.tap("FileChooser/Open"));
    EXPECT_EQ(menu.text("FileChooser/Note"), "31 pictures.");
    using platform::ScreenGeometry;
    const auto list = ScreenGeometry::rectOf(*menu.at("FileChooser/Files"));
    // Measured anew on each call, since scrolling moves the row.
    const auto last = [&] { return ScreenGeometry::rectOf(*menu.at("FileChooser/Files/List/File30")).centre(); };
    // Screen positions grow downwards, so the list's lower edge is its y plus its height.
    EXPECT_GT(last().y, list.y + list.h) << "below the list's end at first";
    // Far more than 31 rows need. The scrolling must stop at the end of the list, or the last row
    // would be carried past the upper edge and fail the next check.
    ScreenGeometry::scrollAt(menu.device, list.centre(), 100000);
    EXPECT_GE(last().y, list.y) << "the wheel brings it into sight";
    EXPECT_LE(last().y, list.y + list.h);
    // Tapped by its place on the screen, so the row has to be reachable where it now lies and not
    // merely exist.
    ASSERT_TRUE(ScreenGeometry::tapAt(menu.device, last(), platform::TextInput::Pointer::Touch));
    EXPECT_FALSE(menu.at("FileChooser")->activeSelf());
    EXPECT_TRUE(platform::DownloadedPictures::isDownloaded(menu.at("Kyc/Pan/Picture")->get<platform::Image>()->sprite));
    std::filesystem::remove_all(folder);
}

TEST(ProfilePanelsTest, AGuestsPictureOpensTheProfileEditor) {
    Menu menu("Guest1234", coins(500));
    ASSERT_TRUE(menu.tap("TopBar/Profile"));
    // The same tap opens the dashboard for a player with an account; for a guest it goes straight
    // to the editor.
    EXPECT_TRUE(menu.at("EditProfile")->activeSelf());
    EXPECT_FALSE(menu.dialog().shown());
    EXPECT_FALSE(menu.at("Dashboard")->activeSelf()) << "a guest has no account record to show";
}

}  // namespace

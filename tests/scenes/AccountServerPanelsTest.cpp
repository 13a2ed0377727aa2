// The panels that keep what the player gives on the account server, against the real backend
// on loopback: the identity documents, the profile's name and avatar that come back at the
// next login on another phone, the packs of the match's shop and the video reward, paid on
// the server; and the menu's pages the operator fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LivePhone.hpp"
#include "LoggedInPhone.hpp"
#include "backend/LiveBackend.hpp"
#include "platform/Dialog.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/ImagePicker.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Text.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "shell/HouseVideo.hpp"
#include "shell/KycScreen.hpp"
#include "shell/ProfileEditor.hpp"

namespace {

using backend::APIManager;
using live_test::DataDir;
using live_test::LoggedInPhone;
using live_test::Phone;

// Sends three pictures through the panel, then reads the player record back and compares the
// stored bytes, so the round trip covers both upload and download.
TEST(AccountServerPanelsTest, DocumentsSentFromTheKycPanelComeBackWithTheRecord) {
    backend::testing::LiveBackend server;
    server.signUp("kycann");
    LoggedInPhone player(server, "kycann");
    const auto folder = player.dir.path / "pictures";
    std::filesystem::create_directories(folder);
    // The first and third start with the PNG signature and the second with JPEG's opening bytes.
    // Each ends in a different word, so pictures swapped between slots would fail the comparisons
    // at the end.
    const std::string pictures[] = {std::string("\x89PNG\r\n\x1a\n", 8) + "front",
                                    std::string("\xff\xd8\xff\xe0", 4) + "pan",
                                    std::string("\x89PNG\r\n\x1a\n", 8) + "back"};
    ASSERT_TRUE(player.tap("Menu/Kyc"));
    // The array above holds three pictures, so kSlots must not exceed three, or the loop would
    // read past its end.
    for (int slot = 0; slot < shell::KycScreen::kSlots; ++slot) {
        const auto file = folder / ("slot" + std::to_string(slot) + (slot == 1 ? ".jpg" : ".png"));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before its path goes to the picker.
        std::ofstream(file, std::ios::binary) << pictures[slot];
        // The slot is chosen first and the picker answered second, because finish carries just the
        // file and no slot.
        player.at("Kyc")->get<shell::KycScreen>()->choose(slot);
        player.phone.device.service<platform::ImagePicker>().finish(file);
    }
    ASSERT_TRUE(player.tap("Kyc/Upload"));
    EXPECT_TRUE(player.at("Kyc/Loading")->activeSelf());
    player.phone.device.service<platform::Keyboard>().press("back");
    // The key press is followed by a frame so that the panel has had its chance to react before
    // the check.
    player.phone.device.step();
    EXPECT_TRUE(player.at("Kyc/Loading")->activeInHierarchy()) << "the back key waits for the answer";
    ASSERT_TRUE(player.phone.device.runUntil([&] { return player.dialog().shown(); }, 60.0));
    EXPECT_EQ(player.dialog().text(), "Your documents were sent for checking.");
    EXPECT_FALSE(player.at("Kyc/Loading")->activeSelf());

    // The record names the server's copies, and they are fetched for the player with his session.
    player.phone.api()->GetPlayerData();
    ASSERT_TRUE(player.phone.settle());
    const auto& downloaded = player.phone.device.service<platform::DownloadedPictures>();
    const auto held = [&](const char* slot) {
        const auto entry = downloaded.find(platform::DownloadedPictures::spriteOf(slot));
        return entry ? *entry->bytes : std::string("<none>");
    };
    EXPECT_EQ(held(APIManager::kAdharFrontSlot), pictures[0]);
    EXPECT_EQ(held(APIManager::kPancardSlot), pictures[1]);
    EXPECT_EQ(held(APIManager::kAdharBackSlot), pictures[2]);
}

// The first phone lives in an inner block and is gone before the second logs in, so the name and
// avatar seen there have to come from the server, which outlives both.
TEST(AccountServerPanelsTest, TheProfileIsKeptOnTheServerAndComesBackOnAnotherPhone) {
    backend::testing::LiveBackend server;
    server.signUp("profann");
    {
        LoggedInPhone player(server, "profann");
        ASSERT_TRUE(player.tap("TopBar/Profile"));
        ASSERT_TRUE(player.tap("Dashboard/EditProfile"));
        auto& editor = *player.at("EditProfile")->get<shell::ProfileEditor>();
        ASSERT_TRUE(player.phone.device.runUntil([&] { return true; }, 0.1));
        player.at("EditProfile/Name")->get<platform::InputField>()->setText("Ann the Bold");
        ASSERT_TRUE(player.tap("EditProfile/Avatar5"));
        ASSERT_TRUE(player.tap("EditProfile/Save"));
        // Checked before the device runs again, while the save is still waiting for its answer;
        // the panel closes and the game's name and avatar are read after saving() turns false.
        EXPECT_TRUE(editor.saving());
        EXPECT_TRUE(player.at("EditProfile")->activeSelf()) << "open until the server has kept it";
        ASSERT_TRUE(player.phone.device.runUntil([&] { return !editor.saving(); }, 60.0));
        EXPECT_FALSE(player.at("EditProfile")->activeSelf());
        EXPECT_EQ(player.phone.game().nameMy, "Ann the Bold");
        EXPECT_EQ(player.phone.game().avatarMyIndex, 5);
    }
    LoggedInPhone elsewhere(server, "profann");
    EXPECT_EQ(elsewhere.phone.game().nameMy, "Ann the Bold");
    EXPECT_EQ(elsewhere.phone.game().avatarMyIndex, 5);
    elsewhere.phone.device.step();
    // Avatar indexes count from 0 and sprite names from 1, so index 5 is shown as avatar_06.
    EXPECT_EQ(elsewhere.at("TopBar/Profile/Avatar")->get<platform::Image>()->sprite, "avatar_06");
}

// It used to change at every login: nothing kept it once a logout emptied the phone.
TEST(AccountServerPanelsTest, AnAvatarNeverChosenIsDrawnOnceAndKeptWithTheAccount) {
    backend::testing::LiveBackend server;
    server.signUp("drawann");
    int drawn = -1;
    {
        LoggedInPhone first(server, "drawann", 11);
        drawn = first.phone.game().avatarMyIndex;
    }
    // Each later phone gets its own seed, different from the first one's 11. A phone that drew
    // again would probably land on another avatar for at least one of the three.
    for (const std::uint64_t seed : {12u, 13u, 14u}) {
        LoggedInPhone later(server, "drawann", seed);
        EXPECT_EQ(later.phone.game().avatarMyIndex, drawn) << "a phone of seed " << seed;
        // With no name saved in the profile, the player goes by the account name.
        EXPECT_EQ(later.phone.game().nameMy, "drawann");
    }
}

// Starts with 6000 coins: the first pack takes 5000 and leaves 1000, which is too little for the
// second.
TEST(AccountServerPanelsTest, APackIsPaidOnTheServerWhichSaysWhenTheBalanceIsShort) {
    backend::testing::LiveBackend server;
    server.signUp("packann");
    server.credit("packann", "6000");
    LoggedInPhone player(server, "packann");
    ASSERT_TRUE(player.tap("Menu/PlayComputer"));
    player.phone.device.step();
    const std::string game = scenes::GameSceneBuilder::kName;
    auto& device = player.phone.device;
    // These paths start at the game scene's root, so they are looked up on the device directly.
    const auto tap = [&](const std::string& path) { return device.findPath(path)->get<platform::Button>()->tap(); };
    ASSERT_TRUE(tap(game + "/Controls/ShopButton"));
    device.step();
    auto* emoticons = device.findPath(game + "/Shop/Chats")->childAt(1);
    ASSERT_TRUE(emoticons->find("Buy")->get<platform::Button>()->tap());
    // Waits for either outcome of a purchase: a refusal makes Buy interactable again, while a
    // success changes the label to "Owned". Callers must then check which one happened.
    const auto answered = [&](platform::SceneObject* item) {
        return device.runUntil(
            [&] {
                return item->find("Buy")->get<platform::Button>()->interactable ||
                       item->find("Buy/Label")->get<platform::Text>()->text == "Owned";
            },
            60.0);
    };
    // Has to come before the wait, since the button is locked just while the purchase is
    // unanswered.
    EXPECT_FALSE(emoticons->find("Buy")->get<platform::Button>()->interactable) << "one purchase at a time";
    ASSERT_TRUE(answered(emoticons));
    EXPECT_EQ(emoticons->find("Buy/Label")->get<platform::Text>()->text, "Owned");
    EXPECT_EQ(server.balance("packann"), "1000");
    EXPECT_EQ(player.phone.game().coinsCount, platform::Money::coins(1000)) << "the balance is the server's";

    // The next pack costs more than is left: the server's refusal is shown and nothing is paid.
    auto* gags = device.findPath(game + "/Shop/Chats")->childAt(3);
    ASSERT_TRUE(gags->find("Buy")->get<platform::Button>()->tap());
    ASSERT_TRUE(answered(gags));
    const auto* notEnough = device.findPath(game + "/NotEnoughCoins");
    EXPECT_TRUE(notEnough->activeSelf());
    EXPECT_EQ(notEnough->find("Box/Message")->get<platform::Text>()->text, "Not enough coins for this pack");
    EXPECT_TRUE(gags->find("Buy")->get<platform::Button>()->interactable);
    EXPECT_EQ(server.balance("packann"), "1000");
    // One row for the bought pack shows it was charged once, and that the later refusal added no
    // second charge under that name.
    EXPECT_EQ(server.ledgerRows("packann", "chat pack 1"), 1);
}

TEST(AccountServerPanelsTest, TheMenuShowsTheOperatorsPagesAndTheServerPaysAVideoAFewTimesADay) {
    backend::testing::LiveBackend server;
    server.setSetting("about_us", "Made for coin Ludo nights.");
    server.addOtherGame("Carrom Court", "");
    // A limit of one lets the second video in the loop below reach the refusal.
    server.setSetting("video_rewards_per_day", "1");
    server.signUp("videoann");
    LoggedInPhone player(server, "videoann");
    auto& device = player.phone.device;

    ASSERT_TRUE(player.tap("Menu/AboutUs"));
    const auto text = [&](const std::string& path) { return player.at(path)->get<platform::Text>()->text; };
    // The page opens before its text has arrived, so the text is polled instead of read once.
    ASSERT_TRUE(device.runUntil([&] { return text("About/Description") == "Made for coin Ludo nights."; }, 60.0));
    EXPECT_EQ(text("About/Note"), "");
    // Leaves the page so that the next tap is made from the menu.
    player.phone.device.service<platform::Keyboard>().press("back");
    device.step();
    ASSERT_TRUE(player.tap("Menu/Games"));
    // The row exists once the list has been answered; until then the lookup gives null, so its
    // name is read after this wait.
    ASSERT_TRUE(device.runUntil([&] { return player.at("Games/ListView/List/Game0") != nullptr; }, 60.0));
    EXPECT_EQ(text("Games/ListView/List/Game0/Name"), "Carrom Court");
    EXPECT_EQ(text("Games/Note"), "");
    player.phone.device.service<platform::Keyboard>().press("back");
    device.step();

    // The first pass raises the balance from 0 to 250 and the second is refused, leaving it at
    // 250, so both passes expect the same amount.
    for (const bool paid : {true, false}) {
        ASSERT_TRUE(player.tap("Menu/FreeCoins"));
        // Runs half a second past the video's length, then waits separately for the server's
        // answer to bring up the dialog.
        device.runFor(shell::HouseVideo::kSeconds + 0.5);
        ASSERT_TRUE(device.runUntil([&] { return player.dialog().shown(); }, 60.0));
        EXPECT_EQ(player.dialog().text(), paid ? "+250 coins for watching." : "No more video rewards today");
        EXPECT_EQ(server.balance("videoann"), "250");
        EXPECT_EQ(player.phone.game().coinsCount, platform::Money::coins(250)) << "the balance is the server's";
        // Closes the dialog before the next pass; if it stayed open, the wait for shown() would
        // end at once on the old message.
        player.phone.device.service<platform::Keyboard>().press("back");
        device.step();
    }
}

}  // namespace

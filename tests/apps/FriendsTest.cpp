// Friends in the menu against the real services on loopback: the friends window of the table
// selection adds a friend by his player id, shows his chat status as he comes and goes,
// removes him, and challenges him at a table, which makes a private room and invites him.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "online/Matchmaker.hpp"
#include "online/MatchmakingScreen.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Button.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Dialog.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/TableSelectionScreen.hpp"
#include "tests/apps/NetworkPhones.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using apps::testing::NetworkPhone;
using apps::testing::Phones;
using apps::testing::stepUntil;
using match::Betting;
using match::BettingType;
using match::GameManager;

// Paths are given below the menu scene's root, such as "Friends/Add". The answer is null when
// nothing is at the path, so callers test it or wait for it.
platform::SceneObject* at(NetworkPhone& p, const std::string& path) {
    return p.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/" + path);
}

// False both for an object that is missing and for one that is there but inactive, itself or
// through a parent.
bool shown(NetworkPhone& p, const std::string& path) {
    auto* o = at(p, path);
    return o && o->activeInHierarchy();
}

// A missing object gives a text like "<no Friends/Message>" instead of a crash, so a failed
// comparison names the path that was not found.
std::string text(NetworkPhone& p, const std::string& path) {
    auto* o = at(p, path);
    return o ? o->get<platform::Text>()->text : "<no " + path + ">";
}

// The assertions here return from this helper only: a failed tap marks the test as failed, but the
// calling test runs on to its next line.
void tap(NetworkPhone& p, const std::string& path) {
    auto* o = at(p, path);
    ASSERT_TRUE(o) << path;
    // In the phone's own scope, as its frame loop would run the button.
    ASSERT_TRUE(p.in([&] { return o->get<platform::Button>()->tap(); })) << path;
}

// The manager is asked for inside the phone's scope, because instance() answers for the phone
// whose scope is current. The ids are copied out, so the result can be compared after the scope is
// left.
std::vector<std::string> friendsOf(NetworkPhone& p) {
    return p.in([] {
        std::vector<std::string> ids;
        for (const auto& f : online::OnlineManager::instance().friends()) ids.push_back(f.playerId);
        return ids;
    });
}

// Member order matters: the phones are made from the server, and the two references are bound to
// phones that must already exist. Destruction runs the other way, so the phones go before the
// server they talk to. In the tests "me" works the friends window and "pal" is the friend.
struct FriendsTest : ::testing::Test {
    backend::testing::LiveBackend server{true};
    Phones phones = apps::testing::makePhones(server, 2);
    NetworkPhone& me = *phones[0];
    NetworkPhone& pal = *phones[1];

    // Lobby first, then chat on both phones, then the menu on each. A fatal failure here, or in
    // openMenu, keeps the test body from running at all.
    void SetUp() override {
        ASSERT_TRUE(apps::testing::reachLobby(phones));
        // Adding a friend and following his status go through the services, so both chat
        // subscriptions are up before a test starts and no test has to allow for a half-made
        // connection.
        ASSERT_TRUE(stepUntil(
            phones, [&] { return chatReady(me) && chatReady(pal); }, 3000));
        for (auto& p : phones) {
            p->in([&] { scenes::OnlineScreensBuilder::connectionWindows(p->device); });
            openMenu(*p);
        }
    }

    static bool chatReady(NetworkPhone& p) {
        return p.in([] { return online::OnlineManager::instance().chatSubscribed(); });
    }

    // The menu with one open two-player table of fee 10, as the backend would list it.
    void openMenu(NetworkPhone& p) {
        p.device.loadScene(scenes::MenuSceneBuilder::kName);
        p.device.step();
        // The table selection's own manager (the login screen's may still be about).
        auto& api = *p.device.findComponent<shell::MenuScreen>(true)->tables->api;
        // Requests under way are let finish before the table list is set by hand, as a late answer
        // could otherwise replace it.
        p.device.runUntil([&] { return api.requestsInFlight() == 0; }, 30);
        // Table "1" takes 10 and pays 18. The challenge test counts on both numbers: the bet of
        // the room it makes and the payout shown in the invitation.
        api.twoPlayerBetting = {
            {"1", Betting(BettingType::TwoPlayer, platform::Money::coins(10), platform::Money::coins(18)), "", "", ""}};
        // 50 coins are more than the fee of 10, so the table is within the player's means.
        p.in([] { GameManager::Instance().coinsCount = platform::Money::coins(50); });
        tap(p, "Menu/PlayOnline");
        // The table's button appears some frames after the tap, so it is waited for; tests may
        // then tap under "Tables" straight away.
        ASSERT_TRUE(stepUntil(
            phones, [&] { return at(p, "Tables/TableList/List/Table0") != nullptr; }, 3000));
    }

    void openFriends(NetworkPhone& p) {
        tap(p, "Tables/OpenFriends");
        ASSERT_TRUE(shown(p, "Friends"));
    }

    // Types into the friends window's id field and presses Add; answers what the window says.
    std::string addById(NetworkPhone& p, const std::string& typed) {
        // A message with "..." in it counts as still pending, and the wait ends at the first one
        // without. This relies on the tap replacing the previous message at once, or the old
        // answer would be returned. The wait's own result is not checked: after a timeout the
        // pending text is returned and fails the caller's comparison.
        at(p, "Friends/FriendId")->get<platform::InputField>()->setText(typed);
        tap(p, "Friends/Add");
        stepUntil(
            phones, [&] { return text(p, "Friends/Message").find("...") == std::string::npos; }, 3000);
        return text(p, "Friends/Message");
    }
};

TEST_F(FriendsTest, AFriendAddedByHisIdShowsHisStatusAsHeComesAndGoesAndIsRemoved) {
    openFriends(me);
    ASSERT_TRUE(stepUntil(
        phones, [&] { return text(me, "Friends/Empty").starts_with("No friends yet"); }, 3000));
    EXPECT_EQ(text(me, "Friends/OwnId"), "Your player id: " + me.playerId()) << "what a friend types";

    const auto kBadId = "A player id has 16 characters, each 0-9 or A-F. Ask your friend for his.";
    // In turn: nothing typed, too short, the right length with letters beyond F, and one character
    // too many.
    for (const auto& bad : std::vector<std::string>{"", "12345", "ZZZZZZZZZZZZZZZZ", me.playerId() + "0"})
        EXPECT_EQ(addById(me, bad), kBadId) << bad;
    EXPECT_EQ(addById(me, me.playerId()), "That is your own player id.");
    // Well formed, so it gets past the check of the format, and the refusal comes back as the
    // reason after the colon.
    EXPECT_EQ(addById(me, "0123456789ABCDEF"), "Could not add the friend: No such player");
    // Looked up anew at each call, so the same lambda reads the colour of the refusal here and of
    // the success further down.
    const auto ink = [&] { return at(me, "Friends/Message")->get<platform::Text>()->colour; };
    EXPECT_EQ(ink(), platform::Dialog::kErrorInk) << "a refusal reads as one";
    EXPECT_TRUE(friendsOf(me).empty());

    // Typed as a person may: lower case, with spaces around.
    std::string typed = pal.playerId();
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (auto& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(addById(me, "  " + typed + " "), "Friend added.");
    EXPECT_EQ(ink(), platform::Dialog::kSuccessInk);
    ASSERT_TRUE(stepUntil(
        phones, [&] { return shown(me, "Friends/FriendList/List/Friend0"); }, 3000));
    // The list holds the id in its original form, not the lower-case one with spaces that was
    // typed.
    EXPECT_EQ(friendsOf(me), std::vector{pal.playerId()});
    EXPECT_EQ(addById(me, pal.playerId()), "Could not add the friend: Already friends");

    const auto status = [&] { return text(me, "Friends/FriendList/List/Friend0/Status"); };
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Online"; }, 3000))
        << status();
    // Only the friend's connection is dropped; his phone is still stepped with the other, so he
    // can log in again below.
    pal.in([] { online::OnlineManager::instance().DisconnectFromService(); });
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Offline"; }, 3000))
        << "the friend went";
    pal.in([] { online::OnlineManager::instance().Login(match::DeploymentSettings{}); });
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Online"; }, 3000))
        << "and came back";

    tap(me, "Friends/FriendList/List/Friend0/Remove");
    ASSERT_TRUE(stepUntil(
        phones, [&] { return friendsOf(me).empty(); }, 3000));
    // Only the end is compared, since the message starts with whom it is about.
    EXPECT_TRUE(text(me, "Friends/Message").ends_with(" is no longer on your list.")) << text(me, "Friends/Message");
    EXPECT_FALSE(shown(me, "Friends/FriendList/List/Friend0"));
    EXPECT_EQ(addById(me, pal.playerId()), "Friend added.") << "removed, he may be added again";
}

// The chat connection made after the room service came back follows the friends again: the
// new connection knows nobody's status until the service tells it.
TEST_F(FriendsTest, AFriendsStatusIsFollowedAgainOnceTheServiceIsBack) {
    openFriends(me);
    ASSERT_EQ(addById(me, pal.playerId()), "Friend added.");
    const auto status = [&] { return text(me, "Friends/FriendList/List/Friend0/Status"); };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return status() == "Online"; }, 3000));

    // The friend does nothing here: his status must fall to "Offline" because this phone's own
    // source of news is gone.
    server.stopRooms();
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Offline"; }, 3000))
        << "with the chat gone nothing is known of him";
    ASSERT_TRUE(server.restartRooms());
    ASSERT_TRUE(stepUntil(
        phones, [&] { return chatReady(me) && chatReady(pal); }, 3000));
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Online"; }, 3000))
        << "he is followed on the new connection";
    // "Online" alone could come from a single answer given on connecting. A change that arrives
    // afterwards shows that the new connection really follows him.
    pal.in([] { online::OnlineManager::instance().DisconnectFromService(); });
    EXPECT_TRUE(stepUntil(
        phones, [&] { return status() == "Offline"; }, 3000))
        << "and his going is told";
}

// The fixed table button with a friend challenged: a private room of that table, and the
// invitation names it, so the friend's Accept brings him into it.
TEST_F(FriendsTest, AFriendChallengedAtATableIsInvitedToThePrivateRoomItMakes) {
    openFriends(me);
    ASSERT_EQ(addById(me, pal.playerId()), "Friend added.");
    ASSERT_TRUE(stepUntil(
        phones, [&] { return shown(me, "Friends/FriendList/List/Friend0"); }, 3000));
    // The same button has three captions in this test: "Challenge" outside a room, "Invite" in
    // one's own private room and "Invited" once that is sent.
    EXPECT_EQ(text(me, "Friends/FriendList/List/Friend0/Invite/Label"), "Challenge") << "no room of his own yet";
    tap(me, "Friends/FriendList/List/Friend0/Invite");
    EXPECT_FALSE(shown(me, "Friends"));
    const auto title = text(me, "Tables/Title");
    EXPECT_TRUE(title.starts_with("Challenge ")) << title;

    tap(me, "Tables/QuickPlay");
    const auto code = [&] { return me.in([&] { return online::Matchmaker::of(me.device).roomCode(); }); };
    // Being in a room is not enough: the code is compared and copied below, so it must have been
    // set too.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return me.rooms->inRoom() && !code().empty(); }, 3000))
        << "the challenge makes a private room";
    EXPECT_TRUE(me.in([&] { return online::Matchmaker::of(me.device).createdPrivateRoom(); }));
    EXPECT_EQ(me.in([] { return GameManager::Instance().currentBetAmount; }), platform::Money::coins(10))
        << "at the table's fee";
    EXPECT_FALSE(text(me, "Tables/Title").starts_with("Challenge ")) << "the challenge is used up";
    // On the desktop, which has no share sheet, Share copies the room's invitation and says so.
    tap(me, "MatchmakingScreen/Canvas/RoomCode/Share");
    me.device.step();
    // The expected text is the fixed message, one space and the room code.
    EXPECT_EQ(me.device.service<platform::Clipboard>().text(),
              platform::cat(match::StaticStrings::SharePrivateLinkMessage, " ", code()));
    EXPECT_EQ(text(me, "MatchmakingScreen/Canvas/Status"), online::MatchmakingScreen::kCodeCopied);

    ASSERT_TRUE(stepUntil(
        phones, [&] { return shown(pal, "Invitation"); }, 3000))
        << "the invitation arrives";
    EXPECT_EQ(text(pal, "Invitation/Text"), "Player 1 invites you to a private room.");
    EXPECT_EQ(text(pal, "Invitation/Payout"), "18") << "the table's payout";
    // In his own room the list invites instead, once per friend.
    tap(me, "MatchmakingScreen/Canvas/Seat0/Invite");
    ASSERT_TRUE(shown(me, "Friends"));
    const auto caption = [&] { return text(me, "Friends/FriendList/List/Friend0/Invite/Label"); };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return caption() == "Invite"; }, 3000));
    tap(me, "Friends/FriendList/List/Friend0/Invite");
    ASSERT_TRUE(stepUntil(
        phones, [&] { return caption() == "Invited"; }, 3000));
    // The button is disabled as well as renamed, which is what keeps it to one invitation per
    // friend.
    EXPECT_FALSE(at(me, "Friends/FriendList/List/Friend0/Invite")->get<platform::Button>()->interactable);
    tap(me, "Friends/Close");
    tap(pal, "Invitation/Accept");
    // The room's name is its code, so this shows that he came into the challenger's room and not
    // just into some room.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return pal.rooms->inRoom() && pal.rooms->roomName() == code(); }, 3000))
        << "the friend joins the challenger's room";
    // Asked on the challenger's phone, which must hear of the friend's arrival before it may
    // start, hence another wait.
    EXPECT_TRUE(stepUntil(
        phones, [&] { return me.in([&] { return online::Matchmaker::of(me.device).canStartPrivate(); }); }, 3000));
}

}  // namespace

// Private rooms, invitations and a room service gone in the middle of a match, against the
// real services on loopback with a fresh database.
#include <gtest/gtest.h>

#include "match/CoinLedger.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "online/ConnectionWindows.hpp"
#include "online/FriendRequest.hpp"
#include "online/InvitationDialog.hpp"
#include "online/Matchmaker.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "tests/apps/NetworkPhones.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using apps::testing::NetworkPhone;
using apps::testing::Phones;
using apps::testing::stepUntil;
using match::GameManager;
using online::Matchmaker;

Matchmaker& matchmakerOf(NetworkPhone& p) {
    // The return type is spelled out because a plain lambda would deduce a value and try to copy
    // the Matchmaker; the reference stays in use after in() has returned.
    return p.in([&]() -> Matchmaker& { return Matchmaker::of(p.device); });
}

std::string codeOf(NetworkPhone& p) {
    return p.in([&] { return Matchmaker::of(p.device).roomCode(); });
}

int peopleIn(NetworkPhone& p) { return p.rooms->inRoom() ? static_cast<int>(p.rooms->players().size()) : 0; }

bool bothPlaying(Phones& phones) {
    // Goes through however many phones there are and asks only for a controller, not for a filled
    // player list, so it can turn true earlier than the seated checks below.
    for (auto& p : phones)
        if (!p->controller()) return false;
    return true;
}

// Each test gets its own server and three phones. The server is declared first because the phones
// are made from it; members are destroyed in reverse order, so it also outlives them.
struct PrivateRoomTest : ::testing::Test {
    backend::testing::LiveBackend server{true};
    Phones phones = apps::testing::makePhones(server, 3);

    // A fatal failure here makes the test framework skip the test body, so the tests can take the
    // lobby for granted.
    void SetUp() override { ASSERT_TRUE(apps::testing::reachLobby(phones)); }

    // Phone 0 makes a Master room of its table: fee 10, payout 18.
    std::string createRoom() {
        auto& creator = *phones[0];
        // The mode is set before the room is made, because the room carries it: a joiner is later
        // expected to have taken over Master.
        creator.in([] { GameManager::Instance().mode = match::MyGameMode::Master; });
        // EXPECT is used here because the ASSERT macros return without a value, which a function
        // returning a string cannot do. After a failure the function therefore goes on and still
        // returns whatever code there is.
        EXPECT_TRUE(creator.in([&] { return Matchmaker::of(creator.device).CreatePrivateRoom(); }));
        EXPECT_TRUE(stepUntil(
            phones, [&] { return peopleIn(creator) == 1; }, 500))
            << "the room is made";
        return codeOf(creator);
    }

    // The menu's invitation dialog, alone.
    static online::InvitationDialog& invitationsOn(NetworkPhone& p) {
        return p.in([&]() -> online::InvitationDialog& {
            // The component is made inside the build callback, so its address is carried out
            // through this pointer. It is dereferenced right after, which relies on build()
            // running the callback before it returns.
            online::InvitationDialog* made = nullptr;
            p.device.build(
                [&] { made = &p.device.createRoot("Invitations").addComponent<online::InvitationDialog>(); });
            return *made;
        });
    }
};

// Follows one two-player match from a wrong code through the right one, the start and the fees to
// a friendship made at the table. The third phone stays in the lobby throughout. The steps build
// on each other: the friend request needs the running match, and the last check needs the
// friendship.
TEST_F(PrivateRoomTest, AFriendJoinsByCodeForTheRoomsStakeAndTheCreatorStartsTheMatch) {
    const auto code = createRoom();
    // The length is a fatal check because std::stoi below would throw on an empty code. Together
    // with the lower bound of 1000 it rules out a leading zero.
    ASSERT_EQ(code.size(), 4u);
    EXPECT_GE(std::stoi(code), 1000);
    auto& creator = *phones[0];
    auto& joiner = *phones[1];

    // A code no room has: the join-failed window says so and no room is touched.
    EXPECT_TRUE(joiner.in([&] { return matchmakerOf(joiner).JoinPrivateByCode(code == "9999" ? "9998" : "9999"); }));
    // The join call returned true even for the unused code, so that result only says the attempt
    // began; the refusal turns up later in failure(). The code tried is 9999, or 9998 in the one
    // case where the real room is 9999.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return matchmakerOf(joiner).failure() != Matchmaker::Failure::None; }, 500));
    EXPECT_EQ(matchmakerOf(joiner).failure(), Matchmaker::Failure::NoSuchRoom);
    EXPECT_FALSE(joiner.rooms->inRoom());
    joiner.in([&] { matchmakerOf(joiner).dismissFailure(); });

    // The joiner's own table differs: the room's fee and rule set are what he plays for.
    joiner.in([] {
        // These values are chosen to differ from the room's 10 coins and Master, so the checks
        // after the join pass only if joining has overwritten them.
        auto& gm = GameManager::Instance();
        gm.currentBetAmount = platform::Money::coins(5);
        gm.mode = match::MyGameMode::Classic;
    });
    EXPECT_TRUE(joiner.in([&] { return matchmakerOf(joiner).JoinPrivateByCode(code); }));
    // Both phones must count two people, since each learns of the other through its own connection
    // and the checks below read from both.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(creator) == 2 && peopleIn(joiner) == 2; }, 500));
    EXPECT_EQ(joiner.rooms->roomName(), code);
    EXPECT_EQ(joiner.in([] { return GameManager::Instance().requiredPlayers; }), 2)
        << "the seats of the two-player table the room was made from";
    EXPECT_TRUE(creator.in([&] { return matchmakerOf(creator).canStartPrivate(); }));
    EXPECT_FALSE(joiner.in([&] { return matchmakerOf(joiner).canStartPrivate(); })) << "only the creator starts";
    EXPECT_EQ(joiner.in([] { return GameManager::Instance().currentBetAmount; }), platform::Money::coins(10));
    EXPECT_EQ(joiner.in([] { return GameManager::Instance().mode; }), match::MyGameMode::Master);
    // The id is optional; value_or turns a missing one into an empty string, which shows up as a
    // failed comparison instead of a read of an empty optional.
    EXPECT_EQ(joiner.in([] { return GameManager::Instance().opponentsIDs[0].value_or(""); }),
              creator.in([] { return GameManager::Instance().localPlayerId; }));

    creator.in([&] { matchmakerOf(creator).StartGamePrivate(); });
    // The ids are waited for as well as the controller, because the seat click further down needs
    // a player's id.
    const auto seated = [](NetworkPhone& p) { return p.controller() && !p.controller()->PlayersIDs.empty(); };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return seated(creator) && seated(joiner); }, 500))
        << "both start once the room has taken the start";
    // Creator and joiner must come out the same: one deduction of 10 each, and a prize of 2 x 10 =
    // 20 less 2, which is 18.
    for (auto* p : {&creator, &joiner}) {
        EXPECT_EQ(p->in([] { return GameManager::Instance().requiredPlayers; }), 2);
        EXPECT_EQ(p->device.service<match::CoinLedger>().deductions,
                  std::vector<platform::Money>{platform::Money::coins(10)})
            << "one fee each";
        EXPECT_EQ(p->in([] { return GameManager::Instance().currentWinningAmount; }), platform::Money::coins(18))
            << "two fees less 10 %";
    }
    EXPECT_EQ(creator.in([] { return GameManager::Instance().opponentsNames[0].value_or(""); }), "Player 2");
    EXPECT_EQ(joiner.in([] { return GameManager::Instance().opponentsNames[0].value_or(""); }), "Player 1")
        << "each sees the other's own name";

    // In the match the creator adds the joiner as a friend from his seat's window; the
    // joiner is asked (192) and adds him back.
    const auto idOf = [](NetworkPhone& p) { return p.in([] { return GameManager::Instance().localPlayerId; }); };
    // Looked up once, before any request is sent; the pointer is checked here because the waits
    // and checks below all go through it.
    auto* asked = joiner.device.findComponent<online::FriendRequest>(true);
    ASSERT_TRUE(asked);
    creator.in([&] {
        // The click on the joiner's seat comes first: it selects the player whom addFriend() then
        // asks.
        creator.controller()->ButtonClick(idOf(joiner));
        creator.controller()->playerInfo->addFriend();
    });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return asked->friendID() == idOf(creator); }, 500))
        << "message 192 arrives";
    EXPECT_TRUE(asked->window->activeSelf());
    joiner.in([&] { asked->accept(); });
    // The ids are copied into a list of their own inside in(), so each phone's own OnlineManager
    // is read and the result can be compared outside it.
    const auto friendsOf = [](NetworkPhone& p) {
        return p.in([] {
            std::vector<std::string> ids;
            for (const auto& f : online::OnlineManager::instance().friends()) ids.push_back(f.playerId);
            return ids;
        });
    };
    // Each list must hold exactly one id, the other player's. A friendship recorded on one side
    // only, or an extra entry, keeps the wait going until it fails.
    ASSERT_TRUE(stepUntil(
        phones,
        [&] {
            return friendsOf(creator) == std::vector{idOf(joiner)} && friendsOf(joiner) == std::vector{idOf(creator)};
        },
        500))
        << "each is the other's friend";
    // Reads the label anew at each call, so the wait below can notice the text changing.
    const auto told = [&] { return asked->addedText->text; };
    EXPECT_TRUE(asked->addedWindow->activeInHierarchy());
    EXPECT_EQ(told(), "You are friends now.");
    // Accepted twice, the service refuses the second add, and the window says so.
    joiner.in([&] { asked->accept(); });
    // Waits for any change from the first answer rather than for the expected sentence, so a wrong
    // message is reported with its text by the check that follows instead of as a timeout.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return told() != "You are friends now."; }, 500));
    EXPECT_EQ(told(), "Could not add Player 1 as a friend: Already friends");

    // A friend's seat offers no second request.
    auto* info = creator.in([&] {
        // The seat is clicked again because the window has to be filled anew now that the two are
        // friends.
        creator.controller()->ButtonClick(idOf(joiner));
        return creator.controller()->playerInfo;
    });
    EXPECT_FALSE(info->addFriendButton->activeInHierarchy());
    EXPECT_EQ(info->message->text, "Already friends");
}

// Sends the same invitation twice to a player who is already searching, first refused and then
// accepted, and ends with the creator leaving. The refusal has to come first, since accepting
// takes the player out of the random room that the refusal check compares with.
TEST_F(PrivateRoomTest, AnInvitationRefusedKeepsThePlayerInHisRoomAndOneAcceptedMovesHim) {
    auto& creator = *phones[0];
    auto& invited = *phones[1];
    // The invited player is waiting in a random room of his own.
    ASSERT_TRUE(invited.in([&] { return matchmakerOf(invited).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(invited) == 1; }, 500));
    // The name is kept as a copy, so it can still be compared after the phone has had time to
    // move.
    const auto randomRoom = invited.rooms->roomName();
    const auto code = createRoom();
    auto& listener = invitationsOn(invited);
    // The message joins the payout and the room code with a semicolon: for a room 4821 it is
    // "18;4821", and the dialog is expected to report 4821 as its room name. The captures are
    // references, so the lambda can be used for both invitations.
    const auto invite = [&] {
        const auto invitedId = invited.in([] { return GameManager::Instance().localPlayerId; });
        EXPECT_TRUE(
            creator.in([&] { return online::OnlineManager::instance().challengeFriend(invitedId, "18;" + code); }));
        EXPECT_TRUE(stepUntil(
            phones, [&] { return listener.roomName() == code; }, 500))
            << "the invitation arrives";
    };

    invite();
    invited.in([&] { listener.reject(); });
    // The condition is never true, so this just runs the phones for its full limit, giving a
    // wrongly accepted invitation time to show. The result is ignored because it is bound to be a
    // failure.
    stepUntil(
        phones, [] { return false; }, 20);
    EXPECT_EQ(invited.rooms->roomName(), randomRoom) << "a refusal leaves him where he was";
    EXPECT_TRUE(matchmakerOf(invited).searching());

    // A room name left over from the first invitation would satisfy the wait inside invite() at
    // once, since the code is the same. Emptying it makes that wait depend on the second message
    // arriving.
    invited.in([&] { const_cast<std::string&>(listener.roomName()).clear(); });
    invite();
    invited.in([&] { listener.accept(); });
    // Both ends are checked: the creator counts two people, and the invited phone has exchanged
    // its random room for the private one.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(creator) == 2 && invited.rooms->roomName() == code; }, 500));
    EXPECT_TRUE(invited.in([] { return GameManager::Instance().JoinedByID; }));

    // The creator leaves before starting: the invited phone is told the join failed.
    creator.in([&] { matchmakerOf(creator).cancel(); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return matchmakerOf(invited).failure() != Matchmaker::Failure::None; }, 500));
    EXPECT_EQ(matchmakerOf(invited).failure(), Matchmaker::Failure::CreatorLeft);
    // The invited player is not left alone in a room that nobody can start; he is out of it as
    // well.
    EXPECT_FALSE(invited.rooms->inRoom());
}

// An invitation answered late, when its room's match has started: the service refuses the
// join, the join-failed window says so, and the player is back at his own table's search.
TEST_F(PrivateRoomTest, AJoinTheServiceRefusesEndsTheSearchAndThePlayerCanLookForATableAgain) {
    const auto code = createRoom();
    auto& creator = *phones[0];
    auto& joiner = *phones[1];
    auto& late = *phones[2];
    auto& listener = invitationsOn(late);
    // Taken once here, since the invitation is addressed by player id.
    const auto lateId = late.playerId();
    // The lobby comes before the chat: both ends must be on it.
    const auto onChat = [](NetworkPhone& p) {
        return p.in([] { return online::OnlineManager::instance().chatSubscribed(); });
    };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return onChat(creator) && onChat(late); }, 3000));
    EXPECT_TRUE(creator.in([&] { return online::OnlineManager::instance().challengeFriend(lateId, "18;" + code); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return listener.roomName() == code; }, 3000))
        << "the invitation arrives";

    ASSERT_TRUE(joiner.in([&] { return matchmakerOf(joiner).JoinPrivateByCode(code); }));
    // With the joiner in, the two-player room is full and can start; the late phone holds its
    // invitation unanswered meanwhile.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return creator.in([&] { return matchmakerOf(creator).canStartPrivate(); }); }, 3000));
    creator.in([&] { matchmakerOf(creator).StartGamePrivate(); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return creator.controller() && joiner.controller(); }, 3000))
        << "the match starts and the room is closed";

    // The dialog still holds the code of a room that has since started. The expected outcome is
    // JoinRefused, unlike the NoSuchRoom that a code never used gives.
    late.in([&] { listener.accept(); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return matchmakerOf(late).failure() != Matchmaker::Failure::None; }, 3000));
    EXPECT_EQ(matchmakerOf(late).failure(), Matchmaker::Failure::JoinRefused);
    EXPECT_FALSE(late.rooms->inRoom());
    EXPECT_FALSE(matchmakerOf(late).searching());
    EXPECT_EQ(late.in([] { return GameManager::Instance().type; }), match::MyGameType::TwoPlayer)
        << "his own table's player count is back";

    // The failure is dismissed before the new search, as a player would close the window first.
    late.in([&] { matchmakerOf(late).dismissFailure(); });
    ASSERT_TRUE(late.in([&] { return matchmakerOf(late).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(late) == 1; }, 3000))
        << "a room of his table, as no other waits";
    EXPECT_FALSE(matchmakerOf(late).isPrivate());
    // The invitation was to a Master room, yet the key expected here is built from Quick, two
    // players and a payout of 18. A setting left behind by the refused join would give another key
    // and fail the check.
    EXPECT_EQ(late.rooms->roomProperty("m"),
              Matchmaker::roomKey(static_cast<int>(match::MyGameMode::Quick),
                                  static_cast<int>(match::MyGameType::TwoPlayer), platform::Money::coins(18)));
}

// Two automatic players are in a running match when the room service stops. Each phone must show
// the loss, and neither the phones' ledgers nor the server may record an outcome from it.
TEST(RoomServiceStopTest, TheRoomServiceGoneInTheMiddleOfAMatchShowsTheConnectionLostWindowAndMovesNoCoins) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2);
    // The windows are built before the lobby is reached, because the test later fetches them from
    // each device and uses the pointer without a check.
    for (auto& p : phones) p->in([&] { scenes::OnlineScreensBuilder::connectionWindows(p->device); });
    ASSERT_TRUE(apps::testing::reachLobby(phones));
    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return Matchmaker::of(p->device).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return bothPlaying(phones); }, 3000));
    // The two players get seeds 3 and 4, so their choices differ from each other yet start from
    // the same seeds in each run.
    unsigned seed = 3;
    for (auto& p : phones)
        p->device.findActive(scenes::GameSceneBuilder::kName)
            ->addChild("AutoPlayer")
            .addComponent<matchflow::AutoPlayer>(seed++, 0.2, 0.4);
    // A condition that is never true lets the match run for the whole limit, so the service is
    // stopped during play and not at the first move.
    stepUntil(
        phones, [] { return false; }, 100, 0.17);

    server.stopRooms();
    const auto lostOn = [](NetworkPhone& p) {
        return p.in([&] { return online::ConnectionWindows::of(p.device)->shown(); });
    };
    ASSERT_TRUE(stepUntil(
        phones,
        [&] {
            // One phone without the window is enough to keep waiting. The reason must be
            // LostInMatch, the one that sets a broken match apart from a connection lost
            // elsewhere.
            for (auto& p : phones)
                if (lostOn(*p) != online::ConnectionWindows::Reason::LostInMatch) return false;
            return true;
        },
        2000))
        << "every phone shows the connection-lost window";
    // The phones go on running; nothing is claimed and the service recorded no result.
    stepUntil(
        phones, [] { return false; }, 300, 0.17);
    for (auto& p : phones) {
        // The controller must still be there: losing the service leaves the match on screen and
        // does not tear it down.
        EXPECT_TRUE(p->controller() != nullptr);
        EXPECT_TRUE(p->device.service<match::CoinLedger>().credits.empty()) << "no winning claimed";
        EXPECT_TRUE(p->device.service<match::CoinLedger>().refunds.empty());
    }
    // The server object still answers for its results after stopRooms(), so a result sent by
    // either phone during the extra steps would be counted here.
    EXPECT_EQ(server.recordedResults(), 0);
}

// The service goes while one player waits in a room: each phone shows the reconnecting banner
// (no match was cut short), the search ends saying why, and once the service is back every
// phone reaches it again by itself and the players meet at a table.
TEST(RoomServiceStopTest, WhenTheRoomServiceComesBackThePhonesReconnectAndThePlayersMeetAtATable) {
    backend::testing::LiveBackend server(true);
    auto phones = apps::testing::makePhones(server, 2);
    for (auto& p : phones) p->in([&] { scenes::OnlineScreensBuilder::connectionWindows(p->device); });
    ASSERT_TRUE(apps::testing::reachLobby(phones));
    // Only this phone enters a room; the other stays in the lobby, so the test covers a connection
    // lost both with and without a search running.
    auto& waiting = *phones[0];
    ASSERT_TRUE(waiting.in([&] { return matchmakerOf(waiting).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(waiting) == 1; }, 3000));

    server.stopRooms();
    // Returns the pointer rather than a single value, so later checks can read the banner, its
    // text and the reason shown from the same object.
    const auto windowsOf = [](NetworkPhone& p) {
        return p.in([&] { return online::ConnectionWindows::of(p.device); });
    };
    const auto banner = [&](NetworkPhone& p) { return windowsOf(p)->reconnectingWindow->activeInHierarchy(); };
    ASSERT_TRUE(stepUntil(
        phones, [&] { return banner(*phones[0]) && banner(*phones[1]); }, 3000))
        << "the reconnecting banner";
    auto* bannerText = windowsOf(waiting)->reconnectingWindow->find("Text")->get<platform::Text>();
    // Searches for the words instead of comparing the whole label, so other text around them does
    // not matter; the actual label is printed on failure.
    EXPECT_NE(bannerText->text.find("Reconnecting..."), std::string::npos) << bannerText->text;
    for (auto& p : phones)
        EXPECT_EQ(windowsOf(*p)->shown(), online::ConnectionWindows::Reason::None) << "no match was cut short";
    // Only the waiting phone is asked, since the other had no search that could fail.
    EXPECT_EQ(matchmakerOf(waiting).failure(), Matchmaker::Failure::ConnectionLost);
    EXPECT_FALSE(matchmakerOf(waiting).searching());
    // Several attempts go unanswered while the service is away.
    stepUntil(
        phones, [] { return false; }, 200);
    // The banner must outlast the failed attempts; it may go only when the connection is really
    // back.
    EXPECT_TRUE(banner(waiting));

    ASSERT_TRUE(server.restartRooms());
    // Being in the lobby and having no banner are awaited together, as the two need not change in
    // the same step.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return apps::testing::allInLobby(phones) && !banner(*phones[0]) && !banner(*phones[1]); }, 3000))
        << "every phone is back in the lobby and the banner is gone";
    // Only the phone whose search was cut off has a failure to dismiss before both search again.
    waiting.in([&] { matchmakerOf(waiting).dismissFailure(); });
    for (auto& p : phones) ASSERT_TRUE(p->in([&] { return matchmakerOf(*p).JoinRoomAndStartGame(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return bothPlaying(phones); }, 3000))
        << "the players meet at their table again";
    // Two controllers alone would also be there if each phone had started at a table of its own;
    // the equal room names show that they met.
    EXPECT_EQ(phones[0]->rooms->roomName(), phones[1]->rooms->roomName());
}

}  // namespace

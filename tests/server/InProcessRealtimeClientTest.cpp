/*
 * Drives several simulated phones against one RoomService in the same process and checks what each
 * hears, and in which frame. Requests go to the shared service at once, but their effects reach a
 * phone's listeners when that phone's own device is stepped, so the order of step() calls decides
 * the order of delivery. Each phone notes what it hears in a journal stamped with its own frame
 * number, and take() empties that journal between checks. One test does without the service and
 * feeds a plain RealtimeClient by hand.
 */
#include "server/rooms/InProcessRealtimeClient.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoomFixture.hpp"
#include "platform/Device.hpp"
#include "server/rooms/RoomService.hpp"

using platform::Device;
using platform::RealtimeClient;
using platform::RoomPlayer;
using server::InProcessRealtimeClient;
using server::RoomService;
using testing_support::describeContent;
using testing_support::Lines;

namespace {

// A headless phone whose realtime client is the in-process one, installed where the game
// looks for it, with a journal of everything its listeners heard and in which frame.
struct Phone {
    Phone(RoomService& rooms, const std::string& nickname) : device(Device::Options{nickname, 1, {}}) {
        // The device owns the client and this pointer only borrows it, so it dangles once another
        // RealtimeClient is installed on the same device.
        client = static_cast<InProcessRealtimeClient*>(
            &device.installService<RealtimeClient>(std::make_unique<InProcessRealtimeClient>(rooms, device, nickname)));
        // Listeners copy this closure because it is a local of the constructor. The copies still
        // hold the Phone's address, so a Phone has to stay where it was built.
        auto frame = [this] { return " @" + std::to_string(device.clock().frame); };
        client->addJoinedRoomListener([=, this](const platform::RoomJoinAnswer& a) {
            heard.push_back((a.joined ? "joined " + a.room : "refused: " + a.reason) + frame());
        });
        client->addEventListener([=, this](const platform::RealtimeEvent& e) {
            heard.push_back("event " + std::to_string(e.code) + " " + describeContent(e.content) + " from " +
                            client->nicknameOf(e.senderActor) + frame());
        });
        // Calls are journalled with the sender's actor number, events with the nickname: "from 1"
        // here is "from alice" there.
        client->addCallListener([=, this](const platform::RemoteCall& c) {
            heard.push_back("call " + c.name + " " + describeContent(c.argument) + " from " +
                            std::to_string(c.senderActor) + frame());
        });
        client->addPlayerJoinedListener(
            [=, this](const RoomPlayer& p) { heard.push_back("entered " + p.nickname + frame()); });
        client->addPlayerLeftListener(
            [=, this](const RoomPlayer& p) { heard.push_back("left " + p.nickname + frame()); });
        client->addMasterSwitchedListener(
            [=, this](const RoomPlayer& p) { heard.push_back("master " + p.nickname + frame()); });
    }
    // Hands over the journal and leaves it empty, so each expectation covers just what was heard
    // since the last take().
    Lines take() { return std::exchange(heard, {}); }

    Lines heard;  // before the device, which may still deliver while it goes
    Device device;
    InProcessRealtimeClient* client = nullptr;
};

class InProcessRealtimeClientTest : public ::testing::Test {
protected:
    // alice creates "table" and bob joins it; both have heard everything up to here.
    void seatAliceAndBob(server::RoomOptions options = {}) {
        // Alice steps twice: once for the answer to her own request, once to hear bob enter.
        // Afterwards her clock stands at frame 2 and bob's at 1, so the next stamps are @3 for her
        // and @2 for him.
        ASSERT_TRUE(alice.client->createRoom("table", std::move(options)));
        alice.device.step();
        ASSERT_TRUE(bob.client->joinRoom("table"));
        bob.device.step();
        alice.device.step();
        alice.take();
        bob.take();
    }

    testing_support::LogCapture log;
    RoomService rooms;  // outlives the phones
    Phone alice{rooms, "alice"};
    Phone bob{rooms, "bob"};
};

}  // namespace

// Joining takes effect in two stages: createRoom() returning true means the request was accepted,
// and inRoom() turns true with the answer in the next step.
TEST_F(InProcessRealtimeClientTest, AnEventArrivesOnlyInTheReceiversNextFrameStep) {
    ASSERT_TRUE(alice.client->createRoom("table"));
    EXPECT_FALSE(alice.client->inRoom()) << "in the room once the answer arrives";
    alice.device.step();
    EXPECT_EQ(alice.take(), (Lines{"joined table @1"}));
    EXPECT_TRUE(alice.client->inRoom());
    EXPECT_TRUE(alice.client->isMasterClient());

    ASSERT_TRUE(bob.client->joinRoom("table"));
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"joined table @1"}));
    EXPECT_EQ(bob.client->localActor(), 2);
    EXPECT_FALSE(bob.client->isMasterClient());
    EXPECT_EQ(bob.client->players(), (std::vector<RoomPlayer>{{1, "alice"}, {2, "bob"}}));

    EXPECT_TRUE(alice.client->raiseEvent(7, std::string("3;1")));
    alice.device.step();
    EXPECT_EQ(alice.take(), (Lines{"entered bob @2"})) << "the sender does not hear its own event";
    EXPECT_TRUE(bob.take().empty()) << "nothing arrives between frames";
    // Bob's second step delivers the event, stamped with his frame and not with alice's, though
    // both happen to be at 2.
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"event 7 \"3;1\" from alice @2"}));
    EXPECT_EQ(alice.client->players(), bob.client->players());
}

// The last argument of callRemote decides whether the call is kept for later joiners. Unlike
// raiseEvent, callRemote also comes back to its sender.
TEST_F(InProcessRealtimeClientTest, AliveStateBufferedByCallRemoteGreetsALaterJoiner) {
    seatAliceAndBob();
    EXPECT_TRUE(alice.client->callRemote("SetAliveState", true, true));
    EXPECT_TRUE(bob.client->callRemote("Chat", std::string("gl"), false));
    alice.device.step();
    EXPECT_EQ(alice.take(), (Lines{"call SetAliveState true from 1 @3", "call Chat \"gl\" from 2 @3"}));

    Phone carol(rooms, "carol");
    ASSERT_TRUE(carol.client->joinRoom("table"));
    carol.device.step();
    // The buffered call follows the join answer within the same step. Chat was sent unbuffered, so
    // carol never hears it.
    EXPECT_EQ(carol.take(), (Lines{"joined table @1", "call SetAliveState true from 1 @1"}));
}

// Leaving shows on the leaver's own client at once, without a step, while the others learn of it
// in their next one. Bob keeps actor number 2 after he becomes master; numbers are not dealt out
// again.
TEST_F(InProcessRealtimeClientTest, TheOthersHearWhoLeftAndWhoIsMasterNow) {
    seatAliceAndBob();
    alice.client->leaveRoom();
    EXPECT_FALSE(alice.client->inRoom());
    EXPECT_FALSE(alice.client->raiseEvent(1, {})) << "nothing is sent after leaving";
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"left alice @2", "master bob @2"}));
    EXPECT_TRUE(bob.client->isMasterClient());
    EXPECT_EQ(bob.client->players(), (std::vector<RoomPlayer>{{2, "bob"}}));
    alice.device.step();
    EXPECT_TRUE(alice.take().empty());
}

TEST_F(InProcessRealtimeClientTest, ClosingAPhoneTellsTheRoom) {
    Phone carol(rooms, "carol");
    seatAliceAndBob();
    // Carol joins but is not stepped, yet bob still hears her enter: the room counts a player from
    // the request, not from the delivery of the answer.
    ASSERT_TRUE(carol.client->joinRoom("table"));
    {
        // Dave's phone is destroyed at the end of this block without calling leaveRoom(), and its
        // destruction alone has to tell the room.
        Phone doomed(rooms, "dave");
        ASSERT_TRUE(doomed.client->joinRoom("table"));
    }
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"entered carol @2", "entered dave @2", "left dave @2"}));

    // A client dropped while its device lives leaves the pump harmlessly behind.
    auto& device = carol.device;
    // Replacing the service destroys the in-process client, which takes carol out of the room.
    // From here on carol.client must not be used; the frames run next show that the device still
    // steps without it.
    device.installService<RealtimeClient>(std::make_unique<RealtimeClient>());
    device.runFor(0.1);
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"left carol @3"}));
}

// A property given with the room's options can be read by a phone that joined later, and a key
// nobody set reads as nullopt, not as an empty string.
TEST_F(InProcessRealtimeClientTest, RoomPropertiesAreSeenByEveryPhoneAndSurviveSceneLoads) {
    server::RoomOptions options;
    options.properties = {{"bt", "1,6,2;2.5,1.5,3"}};
    seatAliceAndBob(options);
    EXPECT_EQ(bob.client->roomProperty("bt"), "1,6,2;2.5,1.5,3");
    EXPECT_EQ(bob.client->roomProperty("fp"), std::nullopt);

    bob.device.sceneRegistry().add("Menu", 0, [](Device& d) { d.createRoot("Menu"); });
    bob.device.loadScene("Menu");
    bob.device.step();
    ASSERT_TRUE(alice.client->setRoomProperty("fp", "1"));
    alice.device.step();
    bob.device.step();
    EXPECT_EQ(alice.client->roomProperty("fp"), "1");
    EXPECT_EQ(bob.client->roomProperty("fp"), "1") << "the pump is kept across scene loads";
}

TEST_F(InProcessRealtimeClientTest, AListenerThatLeavesTheRoomHearsNothingMoreFromIt) {
    seatAliceAndBob();
    // This listener joins the journal's own, so event 1 is still written down before or while bob
    // leaves. Event 2 was already waiting for the same step and is dropped by the leaving.
    bob.client->addEventListener([&](const platform::RealtimeEvent& e) {
        if (e.code == 1) bob.client->leaveRoom();
    });
    alice.client->raiseEvent(1, {});
    alice.client->raiseEvent(2, {});
    bob.device.step();
    EXPECT_EQ(bob.take(), (Lines{"event 1 - from alice @2"}));
    EXPECT_FALSE(bob.client->inRoom());
    alice.device.step();
    EXPECT_EQ(alice.take(), (Lines{"left bob @3"}));
}

TEST_F(InProcessRealtimeClientTest, RefusedRequestsAreAnsweredAndChangeNothing) {
    server::RoomOptions twoSeats;
    twoSeats.maxPlayers = 2;
    seatAliceAndBob(twoSeats);
    Phone carol(rooms, "carol");
    // Forgets warnings from the setup, so that the count below covers carol's two failed requests
    // alone.
    log.warnings.clear();
    // A refusal is told twice: by the false returned here, and by an answer with a reason in the
    // next step.
    EXPECT_FALSE(carol.client->joinRoom("table"));
    EXPECT_FALSE(carol.client->raiseEvent(1, {}));
    carol.device.step();
    EXPECT_EQ(carol.take(), (Lines{"refused: room table is full @1"}));
    EXPECT_FALSE(carol.client->inRoom());
    EXPECT_EQ(log.warnings.size(), 1u) << "the refused join; an event outside a room is no warning";

    // Leaving from a listener drops the rest of the frame's deliveries, a later join answer too.
    const int leaver = carol.client->addJoinedRoomListener([&](const platform::RoomJoinAnswer& a) {
        if (!a.joined) carol.client->leaveRoom();
    });
    EXPECT_FALSE(carol.client->joinRoom("table"));
    // Two answers now wait for one step: the refusal from table and the success from mine. The
    // refusal comes first, its listener leaves, and that discards the second answer and gives up
    // the new room, so hasRoom("mine") is false.
    EXPECT_TRUE(carol.client->createRoom("mine"));
    carol.device.step();
    EXPECT_EQ(carol.take(), (Lines{"refused: room table is full @2"}));
    EXPECT_FALSE(carol.client->inRoom());
    EXPECT_FALSE(rooms.hasRoom("mine"));
    carol.client->removeListener(leaver);

    // While disconnected, createRoom() fails without leaving an answer behind: the journal later
    // holds just the join made after connecting again. That join also shows that the name "mine"
    // was free.
    carol.client->disconnect();
    EXPECT_FALSE(carol.client->createRoom("mine"));
    EXPECT_TRUE(carol.client->connect("carol again"));
    EXPECT_TRUE(carol.client->createRoom("mine"));
    carol.device.step();
    EXPECT_EQ(carol.take(), (Lines{"joined mine @3"}));
}

TEST(RealtimeClientOutsideARoom, AnswersSafelyAndOneRemoveListenerServesEveryKind) {
    testing_support::LogCapture log;
    RealtimeClient plain;
    EXPECT_TRUE(plain.players().empty());
    EXPECT_FALSE(plain.isMasterClient());
    EXPECT_EQ(plain.roomProperty("bt"), std::nullopt);
    plain.leaveRoom();

    plain.setBackgroundTimeout(60);
    // A negative timeout is rejected with a warning and the earlier 60 stays.
    plain.setBackgroundTimeout(-1);
    EXPECT_EQ(plain.backgroundTimeout(), 60);
    EXPECT_EQ(log.warnings.size(), 1u);

    Lines heard;
    // The ids come from four different add calls, and removeListener() takes each without being
    // told its kind.
    const std::vector<int> ids = {
        plain.addPlayerJoinedListener([&](const RoomPlayer& p) { heard.push_back("entered " + p.nickname); }),
        plain.addPlayerLeftListener([&](const RoomPlayer& p) { heard.push_back("left " + p.nickname); }),
        plain.addMasterSwitchedListener([&](const RoomPlayer& p) { heard.push_back("master " + p.nickname); }),
        plain.addJoinedRoomListener([&](const platform::RoomJoinAnswer& a) { heard.push_back("joined " + a.room); }),
    };
    // Run once with the listeners in place and once after their removal, so the empty journal at
    // the end is due to the removal.
    auto deliverAll = [&] {
        plain.deliverPlayerJoined({2, "bob"});
        plain.deliverPlayerLeft({2, "bob"});
        plain.deliverMasterSwitched({3, "carol"});
        plain.deliverJoinedRoom({true, "table", {}});
    };
    deliverAll();
    EXPECT_EQ(heard, (Lines{"entered bob", "left bob", "master carol", "joined table"}));
    heard.clear();
    for (int id : ids) plain.removeListener(id);
    deliverAll();
    EXPECT_TRUE(heard.empty());
}

TEST_F(InProcessRealtimeClientTest, APlayersOwnPropertiesReachEveryoneInTheRoomLaterJoinersToo) {
    // alice tells her name before there is a room; bob, joining later, still learns it.
    alice.client->setLocalPlayerProperty("name", "Alice");
    alice.client->setLocalPlayerProperty("avatarId", "4");
    seatAliceAndBob();
    // Read while alice is still in the room, because the number is needed again after she has
    // left.
    const int aliceActor = alice.client->localActor();
    EXPECT_EQ(bob.client->playerProperty(aliceActor, "name"), "Alice");
    EXPECT_EQ(bob.client->playerProperty(aliceActor, "avatarId"), "4");
    EXPECT_EQ(alice.client->playerProperty(aliceActor, "name"), "Alice");

    // Set while in the room, it arrives with the next frame step.
    bob.client->setLocalPlayerProperty("name", "Bob");
    alice.device.step();
    EXPECT_EQ(alice.client->playerProperty(bob.client->localActor(), "name"), "Bob");

    alice.client->leaveRoom();
    bob.device.step();
    EXPECT_EQ(bob.client->playerProperty(aliceActor, "name"), std::nullopt) << "a leaver's properties go with him";
}

/*
 * Drives the room service in process through its own calls and checks the outcome returned, the
 * state its queries show, and what each peer's poll hands out. Deliveries are compared as lines of
 * text made by describeAll, so their order within a peer's queue is part of what is expected. A
 * poll empties the queue it reads, which is why tests drain the peers once a room is set up and
 * before the step they look at. Refusals are also followed through the captured warnings, which
 * pile up until a test clears them.
 */
#include "server/rooms/RoomService.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RoomFixture.hpp"

using server::PeerId;
using server::RoomOptions;
using server::RoomOutcome;
using server::RoomService;
using testing_support::describeAll;
using testing_support::Lines;

namespace {

// googletest builds a new fixture for each test, so rooms, peers, actor numbers and captured log
// lines never carry over from one test to the next.
class RoomServiceTest : public ::testing::Test {
protected:
    // A refused nickname is recorded as a failure but the test goes on with peer 0, because a
    // fatal ASSERT cannot be used in a function that returns a value. Look at the first failure,
    // as later ones may only follow from it.
    PeerId connect(const std::string& nickname) {
        const auto peer = rooms.connect(nickname);
        EXPECT_TRUE(peer.has_value()) << nickname;
        return peer.value_or(0);
    }
    // Reading consumes: a second take straight after the first shows only what was queued in
    // between.
    Lines take(PeerId peer) { return describeAll(rooms.poll(peer)); }
    // Throws the queued deliveries away, so that answers to joins and news of arrivals do not turn
    // up in the next take.
    void drain(std::initializer_list<PeerId> peers) {
        for (PeerId p : peers) rooms.poll(p);
    }
    // Marks every given property as listed, so random joins can match it and the lobby shows it. A
    // property that must stay unlisted is added to the result afterwards.
    static RoomOptions listed(server::PropertyMap properties, int maxPlayers = 4) {
        RoomOptions options;
        options.maxPlayers = maxPlayers;
        // The keys have to be copied here, before the next statement moves the properties out of
        // the parameter.
        for (const auto& [key, value] : properties) options.listedKeys.push_back(key);
        options.properties = std::move(properties);
        return options;
    }
    // Everything a refused request must leave as it was.
    std::string roomState() const {
        // Built from queries alone, without a poll, so taking the snapshot leaves every queue as
        // it was. State that is not written into this text is not compared, so anything new that a
        // refusal must preserve has to be added here.
        std::string out;
        for (const auto& name : rooms.roomNames()) {
            out += name + " master " + std::to_string(rooms.masterActor(name)) + " buffered " +
                   std::to_string(rooms.bufferedCalls(name)) + " m=" + rooms.roomProperty(name, "m").value_or("") +
                   " players";
            for (const auto& p : rooms.players(name)) out += " " + std::to_string(p.actor) + ":" + p.nickname;
            out += "\n";
        }
        return out;
    }

    // Declared before the service, so it is constructed first and destroyed last.
    testing_support::LogCapture log;
    RoomService rooms;
};

}  // namespace

TEST_F(RoomServiceTest, BadRequestsAreRefusedWithALogLineAndChangeNothing) {
    // The four peers cover the situations the cases need: alice and bob fill the two seats of
    // "table", dave sits in "closed", and carol is in no room, so she can be refused both for
    // being outside one and for the room she asks for.
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol"), dave = connect("dave");
    ASSERT_TRUE(rooms.createRoom(alice, "table", listed({{"m", "1"}}, 2)));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    ASSERT_TRUE(rooms.createRoom(dave, "closed", {}));
    ASSERT_TRUE(rooms.setRoomOpen("closed", false));
    // Leaves one buffered call in "table". A refused call that was buffered all the same would
    // raise the count in roomState from 1 to 2.
    ASSERT_TRUE(rooms.callRemote(alice, "SetAliveState", true, true));
    // With all queues empty, whatever a later take finds was queued by the refused request itself.
    drain({alice, bob, carol, dave});
    const std::string before = roomState();
    // One byte over the limit; the next test sends exactly the limit and expects it to pass, so
    // the two together pin the boundary.
    const std::string tooLongText(RoomService::kMaxTextBytes + 1, 'x');
    const std::string tooLongName(RoomService::kMaxRoomNameBytes + 1, 'n');
    RoomOptions noSeats;
    noSeats.maxPlayers = 0;
    RoomOptions tooManySeats;
    tooManySeats.maxPlayers = RoomService::kMaxPlayersPerRoom + 1;

    struct Case {
        const char* what;
        std::function<RoomOutcome()> request;
    };
    // The requests are stored unrun and capture the locals above by reference, so those must stay
    // alive until the loop is done. Peer 99 stands for an unknown peer, which relies on the
    // service not having given that id to one of the four connections.
    const std::vector<Case> cases = {
        {"event code above 199", [&] { return rooms.raiseEvent(alice, 200, {}); }},
        {"negative event code", [&] { return rooms.raiseEvent(alice, -1, {}); }},
        {"event from an unknown peer", [&] { return rooms.raiseEvent(99, 1, {}); }},
        {"event outside a room", [&] { return rooms.raiseEvent(carol, 1, {}); }},
        {"over-long event text", [&] { return rooms.raiseEvent(alice, 1, tooLongText); }},
        {"call outside a room", [&] { return rooms.callRemote(carol, "Chat", {}, false); }},
        {"call without a name", [&] { return rooms.callRemote(alice, "", {}, true); }},
        {"call name with a newline", [&] { return rooms.callRemote(alice, "Chat\nFAKE LOG LINE", {}, true); }},
        {"over-long call argument", [&] { return rooms.callRemote(alice, "Chat", tooLongText, true); }},
        {"join a full room", [&] { return rooms.joinRoom(carol, "table"); }},
        {"join a closed room", [&] { return rooms.joinRoom(carol, "closed"); }},
        {"join a missing room", [&] { return rooms.joinRoom(carol, "nowhere"); }},
        {"join while in a room", [&] { return rooms.joinRoom(alice, "closed"); }},
        {"join by an unknown peer", [&] { return rooms.joinRoom(99, "table"); }},
        {"duplicate room name", [&] { return rooms.createRoom(carol, "table", {}); }},
        {"over-long room name", [&] { return rooms.createRoom(carol, tooLongName, {}); }},
        {"room name with a newline", [&] { return rooms.createRoom(carol, "a\nb", {}); }},
        {"room without seats", [&] { return rooms.createRoom(carol, "new", noSeats); }},
        {"room with too many seats", [&] { return rooms.createRoom(carol, "new", tooManySeats); }},
        {"over-long room property",
         [&] {
             return rooms.createRoom(carol, "new", listed({{"bt", tooLongText}}));
         }},
        {"create while in a room", [&] { return rooms.createRoom(alice, "new", {}); }},
        {"random join without a match",
         [&] {
             // "table" holds m=1 and is full, and "closed" takes nobody, so no room can answer a
             // search for m=2.
             return rooms.joinRandomRoom(carol, {{"m", "2"}});
         }},
        {"random join expecting another size", [&] { return rooms.joinRandomRoom(carol, {}, 3); }},
        {"close a room from outside it", [&] { return rooms.setRoomOpen(carol, false); }},
        {"leave outside a room", [&] { return rooms.leaveRoom(carol); }},
        {"leave by an unknown peer", [&] { return rooms.leaveRoom(99); }},
        {"open a missing room", [&] { return rooms.setRoomOpen("nowhere", true); }},
        {"room property outside a room", [&] { return rooms.setRoomProperty(carol, "m", "2"); }},
        {"room property without a key", [&] { return rooms.setRoomProperty(alice, "", "2"); }},
        {"over-long room property value", [&] { return rooms.setRoomProperty(alice, "m", tooLongText); }},
    };
    // All cases run against the same service, each starting from the state the previous refusal
    // left. A request that wrongly took effect therefore fails its own comparison and may upset
    // the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that the count below covers this request's line alone.
        log.warnings.clear();
        const RoomOutcome outcome = c.request();
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.reason.empty());
        // Fatal, because the next line reads the first warning. The service stops logging a kind
        // of request that is refused again and again, as the last test shows, so a long run of new
        // cases of one kind may end up without its line.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(outcome.reason), std::string::npos) << log.warnings[0];
        EXPECT_EQ(roomState(), before);
        // The only thing a refusal may queue is the refused answer to a join request.
        for (PeerId peer : {alice, bob, carol, dave})
            for (const auto& line : take(peer)) EXPECT_EQ(line, "refused: " + outcome.reason) << "peer " << peer;
    }
}

TEST_F(RoomServiceTest, BadNicknamesAreRefusedAndLimitsAreInclusive) {
    // An empty name, one that is too long, and one with a control byte inside. The hex escape ends
    // at 1b because the bracket after it is no hex digit.
    for (const std::string& nickname : {std::string(), std::string(65, 'a'), std::string("bad\x1b[2Jname")}) {
        log.warnings.clear();
        EXPECT_FALSE(rooms.connect(nickname).has_value());
        EXPECT_EQ(log.warnings.size(), 1u);
    }
    const PeerId a = connect(std::string(RoomService::kMaxNicknameBytes, 'a')), b = connect("b");
    ASSERT_TRUE(rooms.createRoom(a, std::string(RoomService::kMaxRoomNameBytes, 'r'), {}));
    ASSERT_TRUE(rooms.joinRoom(b, std::string(RoomService::kMaxRoomNameBytes, 'r')));
    drain({a, b});
    // 199 is the highest event code accepted, as 200 is refused in the test above; the text is
    // exactly as long as allowed.
    EXPECT_TRUE(rooms.raiseEvent(a, 199, std::string(RoomService::kMaxTextBytes, 'x')));
    EXPECT_TRUE(rooms.callRemote(a, std::string(RoomService::kMaxCallNameBytes, 'c'), {}, false));
    // One event and one call: both requests at the limit were delivered, not merely accepted.
    EXPECT_EQ(rooms.poll(b).size(), 2u);
}

TEST_F(RoomServiceTest, EventsReachEveryOtherActorInSendOrder) {
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    ASSERT_TRUE(rooms.joinRoom(carol, "table"));
    // A joiner is told his own number and the master, not who was there before him, while those
    // already seated hear of each arrival in order.
    EXPECT_EQ(take(carol), (Lines{"joined table as 3 (master 1)"}));
    EXPECT_EQ(take(alice), (Lines{"joined table as 1 (master 1)", "entered 2 bob", "entered 3 carol"}));
    drain({bob});

    ASSERT_TRUE(rooms.raiseEvent(alice, 1, std::int32_t{6}));
    // The string type is spelled out because a bare literal is a pointer, which can also convert
    // to bool, another type an event's content may hold.
    ASSERT_TRUE(rooms.raiseEvent(bob, 2, std::string("2;1")));
    ASSERT_TRUE(rooms.raiseEvent(alice, 3, true));
    ASSERT_TRUE(rooms.raiseEvent(alice, 4, {}));
    // An event does not go back to its sender. Alice sent 1, 3 and 4 and bob sent 2, so carol has
    // four lines, bob three and alice one.
    EXPECT_EQ(take(carol),
              (Lines{"event 1 6 from 1", "event 2 \"2;1\" from 2", "event 3 true from 1", "event 4 - from 1"}));
    EXPECT_EQ(take(bob), (Lines{"event 1 6 from 1", "event 3 true from 1", "event 4 - from 1"}));
    EXPECT_EQ(take(alice), (Lines{"event 2 \"2;1\" from 2"}));
    EXPECT_TRUE(take(alice).empty()) << "a poll takes everything";
}

TEST_F(RoomServiceTest, CallsReachEveryoneAndOnlyBufferedOnesAreReplayedToLaterJoiners) {
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol"), dave = connect("dave");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    drain({alice, bob});
    ASSERT_TRUE(rooms.callRemote(alice, "SetAliveState", true, true));
    ASSERT_TRUE(rooms.callRemote(bob, "Chat", std::string("hi"), false));
    // The same call name as the first with another value: the replay below must hold both, so
    // keeping just the latest call of a name would fail.
    ASSERT_TRUE(rooms.callRemote(bob, "SetAliveState", false, true));
    const Lines all{"call SetAliveState true from 1", "call Chat \"hi\" from 2", "call SetAliveState false from 2"};
    EXPECT_EQ(take(alice), all) << "the sender hears its own call";
    EXPECT_EQ(take(bob), all);

    ASSERT_TRUE(rooms.joinRoom(carol, "table"));
    // The answer to the join comes first, then the buffered calls in the order they were made; the
    // unbuffered "Chat" is left out.
    EXPECT_EQ(take(carol), (Lines{"joined table as 3 (master 1)", "call SetAliveState true from 1",
                                  "call SetAliveState false from 2"}));

    // Calls buffered by someone who left are not replayed.
    ASSERT_TRUE(rooms.leaveRoom(bob));
    ASSERT_TRUE(rooms.joinRoom(dave, "table"));
    // Dave is actor 4 although only two others are seated, since bob's number 2 is not given out
    // again.
    EXPECT_EQ(take(dave), (Lines{"joined table as 4 (master 1)", "call SetAliveState true from 1"}));
    EXPECT_EQ(rooms.bufferedCalls("table"), 1u);
}

TEST_F(RoomServiceTest, WhenTheMasterLeavesTheNextLowestActorTakesOverAndEveryoneIsTold) {
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol"), dave = connect("dave");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    ASSERT_TRUE(rooms.joinRoom(carol, "table"));
    drain({alice, bob, carol});

    // Raised just before alice leaves, so that an unread event waits in her queue and in carol's.
    // Carol still gets hers, ahead of the news of the leaving; alice's is dropped.
    ASSERT_TRUE(rooms.raiseEvent(bob, 1, {}));
    ASSERT_TRUE(rooms.leaveRoom(alice));
    EXPECT_EQ(rooms.masterActor("table"), 2);
    EXPECT_EQ(take(bob), (Lines{"left 1 alice", "master 2"}));
    EXPECT_EQ(take(carol), (Lines{"event 1 - from 2", "left 1 alice", "master 2"}));
    EXPECT_TRUE(take(alice).empty()) << "the leaver hears nothing more from the room, not even what was on its way";

    // Numbers are never reused within the room; a non-master leaving changes no master.
    ASSERT_TRUE(rooms.joinRoom(dave, "table"));
    // Alice returns on the same connection but as a new actor, 5 after dave's 4, and does not get
    // the master's place back from bob.
    ASSERT_TRUE(rooms.joinRoom(alice, "table"));
    EXPECT_EQ(take(alice), (Lines{"joined table as 5 (master 2)"}));
    ASSERT_TRUE(rooms.leaveRoom(carol));
    EXPECT_EQ(take(bob), (Lines{"entered 4 dave", "entered 5 alice", "left 3 carol"}));
    // The players come in order of actor number, with gaps where 1 and 3 left.
    EXPECT_EQ(rooms.players("table"), (std::vector<platform::RoomPlayer>{{2, "bob"}, {4, "dave"}, {5, "alice"}}));
}

TEST_F(RoomServiceTest, ADisconnectLeavesTheRoomAndAnEmptyRoomIsRemoved) {
    const PeerId alice = connect("alice"), bob = connect("bob");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    ASSERT_TRUE(rooms.raiseEvent(alice, 1, {}));
    // Bob is left undrained on purpose: his queue still holds the join's answer and the event when
    // he is disconnected, and the poll below must return none of it.
    drain({alice});

    rooms.disconnect(bob);
    EXPECT_FALSE(rooms.connected(bob));
    EXPECT_EQ(take(alice), (Lines{"left 2 bob"}));
    log.warnings.clear();
    // Polling an unknown peer gives an empty list instead of failing, so the log line is the only
    // sign of it.
    EXPECT_TRUE(rooms.poll(bob).empty());
    EXPECT_EQ(log.warnings.size(), 1u) << "polling a gone peer is refused";

    ASSERT_TRUE(rooms.leaveRoom(alice));
    EXPECT_FALSE(rooms.hasRoom("table"));
    ASSERT_TRUE(rooms.createRoom(alice, "table", {})) << "the name is free again";
    // The new room counts its actors from 1 again; nothing of the removed room of that name lives
    // on.
    EXPECT_EQ(take(alice), (Lines{"joined table as 1 (master 1)"}));
}

// A phone whose link failed connects again before the service notices the old connection:
// that one stayed seated in its room, where the phone no longer was, for the whole timeout.
TEST_F(RoomServiceTest, APlayerWhoConnectsAgainLeavesTheRoomOfHisOlderConnectionAtOnce) {
    std::vector<PeerId> dropped;
    rooms.setDropNotifier([&](PeerId p) { dropped.push_back(p); });
    const PeerId alice = connect("alice"), bob = connect("bob");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    drain({alice, bob});

    // The same nickname marks the same player. The older connection is ended within this call, so
    // the checks below need no poll or waiting in between.
    const PeerId again = connect("alice");
    EXPECT_FALSE(rooms.connected(alice));
    EXPECT_EQ(dropped, std::vector<PeerId>{alice}) << "its transport closes it";
    EXPECT_EQ(take(bob), (Lines{"left 1 alice", "master 2"}));
    EXPECT_TRUE(rooms.joinRoom(again, "table")) << "the new connection is in no room";
    // Bob and the new connection; had the old seat stayed, there would be three.
    EXPECT_EQ(rooms.players("table").size(), 2u);
    EXPECT_EQ(rooms.matchOfPlayer("alice").has_value(), true);
}

TEST_F(RoomServiceTest, RandomJoinTakesTheOldestOpenVisibleRoomWithSpaceWhoseListedPropertiesMatch) {
    // One owner for each room, as a peer can be in only one at a time. The order of creation below
    // is the age that random join goes by.
    const PeerId owner[] = {connect("o1"), connect("o2"), connect("o3"), connect("o4"),
                            connect("o5"), connect("o6"), connect("o7")};
    ASSERT_TRUE(rooms.createRoom(owner[0], "closed", listed({{"m", "1"}})));
    ASSERT_TRUE(rooms.setRoomOpen("closed", false));
    // Its only seat is taken by its owner, so the room is full from the start.
    ASSERT_TRUE(rooms.createRoom(owner[1], "full", listed({{"m", "1"}}, 1)));
    ASSERT_TRUE(rooms.createRoom(owner[2], "other mode", listed({{"m", "2"}})));
    RoomOptions unlisted;
    // The property is set but no key is listed, so a search for m=1 must pass this room over.
    unlisted.properties = {{"m", "1"}};
    ASSERT_TRUE(rooms.createRoom(owner[3], "unlisted", unlisted));
    ASSERT_TRUE(rooms.createRoom(owner[4], "hidden", listed({{"m", "1"}})));
    ASSERT_TRUE(rooms.setRoomVisible("hidden", false));
    RoomOptions withPrivateKey = listed({{"m", "1"}});
    // Added after listed() has gathered its keys, so "fp" is a property of the room without being
    // a listed one.
    withPrivateKey.properties["fp"] = "500";
    ASSERT_TRUE(rooms.createRoom(owner[5], "match", withPrivateKey));
    ASSERT_TRUE(rooms.createRoom(owner[6], "newer match", listed({{"m", "1"}})));

    const PeerId seeker = connect("seeker"), other = connect("other"), third = connect("third");
    EXPECT_FALSE(rooms.joinRandomRoom(seeker, {{"m", "1"}, {"fp", "500"}})) << "fp is not listed in any room";
    // From the oldest on: "closed" is shut, "full" has no seat, "other mode" has m=2, "unlisted"
    // does not list m and "hidden" is invisible. That leaves "match", which is older than "newer
    // match".
    ASSERT_TRUE(rooms.joinRandomRoom(seeker, {{"m", "1"}}));
    EXPECT_EQ(rooms.roomOf(seeker), "match");
    ASSERT_TRUE(rooms.joinRandomRoom(other, {}));
    EXPECT_EQ(rooms.roomOf(other), "other mode") << "no expectation: the oldest joinable room";
    EXPECT_TRUE(rooms.joinRoom(third, "hidden")) << "a hidden room is joined by name";

    // The lobby lists the visible rooms with their listed properties only.
    const auto list = rooms.roomList();
    // Seven rooms were made and "hidden" is missing, so "match" moves up to index 4. Closed and
    // full rooms are still listed.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], (server::RoomListing{"closed", 1, 4, false, {{"m", "1"}}}));
    EXPECT_EQ(list[3], (server::RoomListing{"unlisted", 1, 4, true, {}}));
    // Two players, its owner and the seeker, and no "fp" among the properties shown.
    EXPECT_EQ(list[4], (server::RoomListing{"match", 2, 4, true, {{"m", "1"}}}));
}

TEST_F(RoomServiceTest, AnUnnamedRoomIsNamedByTheServiceAndRandomJoinCanAskItsSize) {
    const PeerId a = connect("a"), b = connect("b"), c = connect("c"), d = connect("d");
    ASSERT_TRUE(rooms.createRoom(a, "", listed({{"m", "1"}}, 4)));
    ASSERT_TRUE(rooms.createRoom(b, "", listed({{"m", "1"}}, 2)));
    ASSERT_EQ(rooms.roomNames().size(), 2u);
    EXPECT_NE(*rooms.roomOf(a), *rooms.roomOf(b));
    // The room of a is older and matches m=1 but has four seats, so asking for a size of 2 must
    // skip it.
    ASSERT_TRUE(rooms.joinRandomRoom(c, {{"m", "1"}}, 2));
    EXPECT_EQ(rooms.roomOf(c), rooms.roomOf(b));
    // A size of 0 asks for no particular one. The room of b is full by now with b and c, so the
    // older one of a is taken.
    ASSERT_TRUE(rooms.joinRandomRoom(d, {{"m", "1"}}, 0));
    EXPECT_EQ(rooms.roomOf(d), rooms.roomOf(a));
}

TEST_F(RoomServiceTest, PropertiesReachEveryActorOfTheRoom) {
    const PeerId alice = connect("alice"), bob = connect("bob");
    ASSERT_TRUE(rooms.createRoom(alice, "table", listed({{"bt", "1,6;2.5"}})));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    drain({alice, bob});
    ASSERT_TRUE(rooms.setRoomProperty(alice, "fp", "1"));
    ASSERT_TRUE(rooms.setActorProperty(alice, "ready", "yes"));
    // The number after "property" is the actor it belongs to, with 0 for the room itself. Unlike
    // an event, a change also comes back to the peer who made it.
    for (PeerId p : {alice, bob}) EXPECT_EQ(take(p), (Lines{"property 0 fp=1", "property 1 ready=yes"}));
    EXPECT_EQ(rooms.roomProperty("table", "fp"), "1");
    EXPECT_EQ(rooms.roomProperty("table", "bt"), "1,6;2.5");
    EXPECT_EQ(rooms.actorProperty("table", 1, "ready"), "yes");
    // A property that was never set is reported as absent, not as an empty text.
    EXPECT_EQ(rooms.actorProperty("table", 2, "ready"), std::nullopt);
}

TEST_F(RoomServiceTest, APeerThatStopsReadingIsDisconnectedAndTheRoomCarriesOn) {
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    ASSERT_TRUE(rooms.joinRoom(carol, "table"));
    drain({alice, bob});
    // carol never polls: her join answer and the events below pile up.
    for (std::size_t i = 0; i < RoomService::kMaxPendingDeliveries; ++i) {
        // Alice gets no copy of her own events and bob is drained each round, so only carol's
        // queue grows. Her join's answer and kMaxPendingDeliveries events make one more than that
        // limit.
        ASSERT_TRUE(rooms.raiseEvent(alice, 1, {}));
        drain({bob});
    }
    EXPECT_FALSE(rooms.connected(carol));
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(take(alice), (Lines{"left 3 carol"}));
    EXPECT_EQ(rooms.players("table").size(), 2u);
}

// Every joiner is sent the whole buffer: its bytes are bounded, not only its count, and a
// leaver's calls give theirs back.
TEST_F(RoomServiceTest, ARoomsBufferOfCallsIsBoundedByBytes) {
    const PeerId alice = connect("alice"), bob = connect("bob"), carol = connect("carol");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    ASSERT_TRUE(rooms.joinRoom(bob, "table"));
    const std::string argument(RoomService::kMaxTextBytes, 'x');
    // A buffered call is counted by the bytes of its name and its argument together. The division
    // rounds down, so this many calls fit and one more does not.
    const std::size_t fit = RoomService::kMaxBufferedBytes / (argument.size() + std::string("Chat").size());
    // Bob makes the even calls and alice the odd ones, so that his leaving later frees about half
    // of the buffer. Nobody polls meanwhile, so the test relies on this number staying within what
    // a peer may have pending.
    for (std::size_t i = 0; i < fit; ++i) ASSERT_TRUE(rooms.callRemote(i % 2 ? alice : bob, "Chat", argument, true));
    const RoomOutcome full = rooms.callRemote(alice, "Chat", argument, true);
    EXPECT_FALSE(full.ok);
    // The reason must speak of bytes, which tells this refusal apart from one for too many calls.
    EXPECT_NE(full.reason.find("bytes"), std::string::npos) << full.reason;
    EXPECT_TRUE(rooms.callRemote(alice, "Chat", argument, false)) << "an unbuffered call still goes";
    // Neither the refused call nor the unbuffered one has been added.
    EXPECT_EQ(rooms.bufferedCalls("table"), fit);

    ASSERT_TRUE(rooms.leaveRoom(bob));
    EXPECT_TRUE(rooms.callRemote(alice, "Chat", argument, true)) << "bob's calls went with him";
    drain({alice});
    ASSERT_TRUE(rooms.joinRoom(carol, "table"));
    EXPECT_EQ(take(carol).size(), 1 + rooms.bufferedCalls("table"));  // the join's answer, then the buffer
}

// A client that repeats a refused request forever: a few lines an interval, whatever its rate.
TEST_F(RoomServiceTest, ARequestRefusedOverAndOverWritesAFewLogLines) {
    const PeerId alice = connect("alice"), bob = connect("bob");
    ASSERT_TRUE(rooms.createRoom(alice, "table", {}));
    log.warnings.clear();
    for (int i = 0; i < 10000; ++i) {
        EXPECT_FALSE(rooms.createRoom(bob, "table", {}));
        // Keeps bob's queue from growing over the many rounds, since a peer with too much pending
        // is disconnected.
        drain({bob});
    }
    // Ten lines for ten thousand refusals; the others were still refused, as the loop checks, but
    // not logged.
    EXPECT_EQ(log.warnings.size(), 10u);
    EXPECT_FALSE(rooms.joinRoom(bob, "nowhere")) << "another kind of request has lines of its own";
    // Ten from before and one for the join, which shows that the used-up allowance of one kind of
    // request does not silence another.
    EXPECT_EQ(log.warnings.size(), 11u);
}

// The room service and its chat over ENet on loopback: authentication by the realtime
// token, the room operations end to end, shards, and the chat.
#include "server/rooms/EnetRoomServer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RoomFixture.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/EnetChatClient.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

using platform::ChatStatus;
using platform::Device;
using platform::EnetChatClient;
using platform::EnetRealtimeClient;
using platform::RoomPlayer;
using testing_support::describeContent;
using testing_support::Lines;

// Both tokenFor and the server's token check pass this same id, so a token issued by the fixture
// matches the application it is checked against.
constexpr const char* kApp = "00000000-0000-0000-0000-000000000001";
// A fixed clock in seconds. Tokens are issued to run out at kNow + 600 and are checked at kNow, so
// a slow run cannot let one expire.
constexpr std::int64_t kNow = 1'800'000'000;

// One simulated player: a device, and a room client and a chat client built on it. Each callback
// set in the constructor turns what it is told into one text line in `heard`, and the tests wait
// for and compare those lines. The callbacks capture `this`, so a Phone must stay at its address
// while they can run; that is why the helpers hand it out by unique_ptr.
struct Phone {
    Phone(const std::string& id) : playerId(id), device(Device::Options{id, 1, {}}), rooms(device), chat(device) {
        // The step limit in `until` counts on this short wait: 10000 steps at a longer one would
        // let a lost message hold the test up for minutes.
        rooms.setFrameWait(std::chrono::milliseconds(1));
        chat.setFrameWait(std::chrono::milliseconds(1));
        rooms.onConnected = [this](bool ok, const std::string& reason) {
            heard.push_back(ok ? "connected" : "refused: " + reason);
        };
        rooms.onJoinedLobby = [this] { heard.push_back("lobby"); };
        rooms.onRefused = [this](const std::string& what, const std::string& why) {
            heard.push_back(what + " refused: " + why);
        };
        // A join gives one line either way, such as "joined 4321" or "not joined: no open room
        // matches", so a test can wait for a refusal just as it waits for success.
        rooms.addJoinedRoomListener([this](const platform::RoomJoinAnswer& a) {
            heard.push_back(a.joined ? "joined " + a.room : "not joined: " + a.reason);
        });
        // Raising event 60 with the integer 1 gives "event 60 1 from " and the sender's nickname.
        // Text content appears in quotes and an event without content shows "-", so the line also
        // tells the content kinds apart.
        rooms.addEventListener([this](const platform::RealtimeEvent& e) {
            heard.push_back("event " + std::to_string(e.code) + " " + describeContent(e.content) + " from " +
                            rooms.nicknameOf(e.senderActor));
        });
        rooms.addCallListener([this](const platform::RemoteCall& c) {
            heard.push_back("call " + c.name + " " + describeContent(c.argument) + " from " +
                            rooms.nicknameOf(c.senderActor));
        });
        // A refused event is reported by its code, as "refused 50: " and the reason. That differs
        // from the "set room property refused: " form of other requests and the "refused: " form
        // of a failed connection.
        rooms.addRefusalListener([this](const platform::EventRefusal& r) {
            heard.push_back("refused " + std::to_string(r.code) + ": " + r.reason);
        });
        rooms.addPlayerJoinedListener([this](const RoomPlayer& p) { heard.push_back("entered " + p.nickname); });
        rooms.addPlayerLeftListener([this](const RoomPlayer& p) { heard.push_back("left " + p.nickname); });
        rooms.addMasterSwitchedListener([this](const RoomPlayer& p) { heard.push_back("master " + p.nickname); });
        chat.onConnected = [this](bool ok, const std::string&) {
            heard.push_back(ok ? "chat connected" : "chat refused");
        };
        chat.onRefused = [this](const std::string& what, const std::string& why) {
            heard.push_back(what + " refused: " + why);
        };
        chat.onSubscribed = [this](const std::string& c) { heard.push_back("subscribed " + c); };
        chat.onChannelMessage = [this](const platform::ChannelMessage& m) {
            heard.push_back("on " + m.channel + " " + m.sender + ": " + m.text);
        };
        chat.onPrivateMessage = [this](const platform::PrivateMessage& m) {
            heard.push_back("private " + m.sender + ": " + m.text);
        };
        chat.onStatusUpdate = [this](const platform::StatusUpdate& s) {
            heard.push_back("status " + s.player + (s.status == ChatStatus::Online ? " online" : " offline"));
        };
    }
    // Matches a whole line exactly, anywhere among those heard since the last take or clear.
    bool heardLine(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }
    // Hands over the lines and leaves `heard` empty, so a later wait can be met only by something
    // new.
    Lines take() { return std::exchange(heard, {}); }

    std::string playerId;
    Lines heard;
    // Declared before the two clients that are built on it, so it is constructed first and
    // destroyed after them. `heard` stands earlier still, so a callback that runs while a client
    // is being destroyed finds the vector alive.
    Device device;
    EnetRealtimeClient rooms;
    EnetChatClient chat;
};

// Runs one room server on loopback together with the token signer it checks logins against. Tests
// make phones with the helpers below and then drive them by stepping their devices on the test's
// own thread; a phone takes in no answer until it is stepped.
class EnetRoomServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which server.port() then reports, so test runs side
    // by side do not collide. The login check captures `this` and reads `tokens`.
    explicit EnetRoomServerTest(int shards = 1, int threads = 1)
        : tokens(std::string(server::RealtimeTokens::kSecretBytes, '\x5a')),
          server({"127.0.0.1", 0, shards, 64, 10, threads}, [this](const std::string& id, const std::string& token) {
              return tokens.valid(id, kApp, token, kNow);
          }) {}

    std::string tokenFor(const std::string& id) { return tokens.issue(id, kApp, kNow + 600); }

    // Only starts the connection: "connected" is heard after later steps, which lets a test look
    // at the state in between. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<Phone> phone(const std::string& id) {
        auto p = std::make_unique<Phone>(id);
        EXPECT_TRUE(p->rooms.connect("127.0.0.1", server.port(), id, tokenFor(id)));
        return p;
    }
    // Steps every phone until `done` holds; bounded (each step waits at most 1 ms for traffic),
    // so a lost message fails the test in seconds even on a loaded machine.
    bool until(const std::vector<Phone*>& phones, const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds costs nothing, and
        // once more after the last step. Only the phones passed in are stepped, so a test must
        // list every phone whose traffic the condition depends on.
        for (int step = 0; step < 10000; ++step) {
            if (done()) return true;
            for (Phone* p : phones) p->device.step();
        }
        return done();
    }
    // Steps all the given phones but searches the lines of `who` alone.
    bool heard(const std::vector<Phone*>& phones, Phone& who, const std::string& line) {
        return until(phones, [&] { return who.heardLine(line); });
    }
    // Connects and enters the lobby.
    std::unique_ptr<Phone> inLobby(const std::string& id) {
        // The lobby is asked for only once the login has been answered. The final take drops
        // "connected" and "lobby", so a test starts with an empty list.
        auto p = phone(id);
        EXPECT_TRUE(heard({p.get()}, *p, "connected"));
        p->rooms.joinLobby();
        EXPECT_TRUE(heard({p.get()}, *p, "lobby"));
        p->take();
        return p;
    }

    server::RealtimeTokens tokens;
    server::EnetRoomServer server;
};

TEST_F(EnetRoomServerTest, AForgedTokenIsRefusedAndTheConnectionClosed) {
    // Built directly, since phone() would connect with a valid token.
    Phone forger("AAAAAAAAAAAAAAAA");
    const std::string others = tokenFor("BBBBBBBBBBBBBBBB");
    // The first token carries an expiry later than kNow, 1900000000 against 1800000000, so it
    // cannot be refused merely as expired; its signature is made up. The second is genuine but was
    // issued to another player.
    for (const std::string& token : {std::string("1900000000.00"), others, std::string()}) {
        // Without this, the refusal heard in the round before would satisfy the wait at once.
        forger.heard.clear();
        ASSERT_TRUE(forger.rooms.connect("127.0.0.1", server.port(), forger.playerId, token));
        ASSERT_TRUE(heard({&forger}, forger, "refused: invalid token")) << token;
        EXPECT_FALSE(forger.rooms.isInMaster());
        EXPECT_FALSE(forger.rooms.createRoom("", {}));
    }
    EXPECT_EQ(server.connections(), 0u);
    // The service closes the refused connection; that is not told as a second failure.
    forger.heard.clear();
    // That nothing arrives cannot be waited for, so a fixed number of steps gives the close time
    // to come in. The message below reads front() only when the check fails, which is when there
    // is a line to read.
    for (int i = 0; i < 200; ++i) forger.device.step();
    EXPECT_TRUE(forger.heard.empty()) << forger.heard.front();
}

// Two services never share a port: one that asks for a port another already serves is refused
// (the kernel would otherwise spread their clients over both).
TEST_F(EnetRoomServerTest, APortAnotherServiceHoldsIsRefused) {
    // Accepts everybody, so the exception can only come from starting the service and not from a
    // login.
    const auto accept = [](const std::string&, const std::string&) { return true; };
    EXPECT_THROW(server::EnetRoomServer({"127.0.0.1", server.port(), 2, 64, 10}, accept), std::runtime_error);
}

// A headless phone in virtual time waits for the service only while it owes an answer: the
// connection, the lobby, a room list, a join; never in the quiet between them.
TEST_F(EnetRoomServerTest, AnAnswerIsAwaitedOnlyWhileTheServiceOwesOne) {
    // phone() and not inLobby(), because the wait for the login is itself checked. No step runs
    // between a request and the check after it, so the answer cannot have been taken in yet.
    auto a = phone("AAAAAAAAAAAAAAAA");
    EXPECT_TRUE(a->rooms.awaitingAnswer()) << "the connection and its login";
    ASSERT_TRUE(heard({a.get()}, *a, "connected"));
    EXPECT_FALSE(a->rooms.awaitingAnswer());
    a->rooms.joinLobby();
    EXPECT_TRUE(a->rooms.awaitingAnswer()) << "the lobby";
    ASSERT_TRUE(heard({a.get()}, *a, "lobby"));
    EXPECT_FALSE(a->rooms.awaitingAnswer());
    // The returned value identifies this request. No room exists yet, so an empty list could not
    // show whether the answer has come.
    const auto asked = a->rooms.requestRoomList();
    EXPECT_TRUE(a->rooms.awaitingAnswer()) << "the room list";
    ASSERT_TRUE(until({a.get()}, [&] { return a->rooms.answered(asked); }));
    EXPECT_FALSE(a->rooms.awaitingAnswer());
    platform::RoomOptions options;
    options.maxPlayers = 2;
    ASSERT_TRUE(a->rooms.createRoom("", options));
    EXPECT_TRUE(a->rooms.awaitingAnswer()) << "the room made";
    ASSERT_TRUE(until({a.get()}, [&] { return a->rooms.inRoom(); }));
    EXPECT_FALSE(a->rooms.awaitingAnswer()) << "a room's play owes nothing";
    // Ends the waiting at once, without a step.
    a->rooms.disconnect();
    EXPECT_FALSE(a->rooms.awaitingAnswer());
}

TEST_F(EnetRoomServerTest, RoomOperationsTravelBothWays) {
    auto a = inLobby("AAAAAAAAAAAAAAAA");
    auto b = inLobby("BBBBBBBBBBBBBBBB");
    const std::vector<Phone*> both{a.get(), b.get()};
    // Set before there is any room; the value has to travel with the player into the one created
    // below, where the other phone reads it.
    a->rooms.setLocalPlayerProperty("name", "Asha");

    platform::RoomOptions options;
    options.maxPlayers = 2;
    options.properties = {{"m", "ClassicTwoPlayer10"}, {"bt", "script"}};
    // Of the two properties only "m" is listed. The lobby must therefore show "m" alone, while
    // "bt" becomes readable after joining.
    options.listedKeys = {"m"};
    ASSERT_TRUE(a->rooms.createRoom("", options));
    ASSERT_TRUE(until(both, [&] { return a->rooms.inRoom(); }));
    const std::string room = a->rooms.roomName();
    EXPECT_TRUE(a->rooms.isMasterClient());

    // The lobby lists the room with its listed properties only.
    b->rooms.requestRoomList();
    ASSERT_TRUE(until(both, [&] { return !b->rooms.roomList().empty(); }));
    EXPECT_EQ(b->rooms.roomList()[0], (platform::RoomListing{room, 1, 2, true, {{"m", "ClassicTwoPlayer10"}}}));

    // A random join that expects another maximum finds nothing; the right one finds the room.
    b->rooms.joinRandomRoom({{"m", "ClassicTwoPlayer10"}}, 4);
    ASSERT_TRUE(heard(both, *b, "not joined: no open room matches"));
    b->rooms.joinRandomRoom({{"m", "ClassicTwoPlayer10"}}, 2);
    ASSERT_TRUE(heard(both, *b, "joined " + room));
    ASSERT_TRUE(heard(both, *a, "entered BBBBBBBBBBBBBBBB"));
    EXPECT_EQ(b->rooms.roomProperty("bt"), "script");
    // Waited for rather than compared at once, since the property may arrive after the join's
    // answer. Actor 1 is the room's creator.
    ASSERT_TRUE(until(both, [&] { return b->rooms.playerProperty(1, "name").has_value(); }));
    EXPECT_EQ(b->rooms.playerProperty(1, "name"), "Asha");

    // Events of each content kind, in order, to the others only.
    a->rooms.raiseEvent(175, std::string("Hi;AAAAAAAAAAAAAAAA"));
    a->rooms.raiseEvent(60, std::int32_t{1});
    a->rooms.raiseEvent(192, true);
    a->rooms.raiseEvent(198, std::monostate{});
    ASSERT_TRUE(heard(both, *b, "event 198 - from AAAAAAAAAAAAAAAA"));
    const Lines events{"event 175 \"Hi;AAAAAAAAAAAAAAAA\" from AAAAAAAAAAAAAAAA", "event 60 1 from AAAAAAAAAAAAAAAA",
                       "event 192 true from AAAAAAAAAAAAAAAA", "event 198 - from AAAAAAAAAAAAAAAA"};
    Lines got = b->take();
    // Keeps only lines that begin with "event"; the join left other lines in the same list.
    std::erase_if(got, [](const std::string& l) { return l.rfind("event", 0) != 0; });
    EXPECT_EQ(got, events);
    EXPECT_FALSE(a->heardLine("event 60 1 from AAAAAAAAAAAAAAAA"));

    // A refused request is answered.
    a->rooms.setRoomProperty(std::string(40, 'k'), "v");
    ASSERT_TRUE(heard(both, *a, "set room property refused: property key is 40 bytes (at most 32)"));

    // The room's match: the master starts it, and a roll asked for comes back with the room's value.
    a->rooms.raiseEvent(174, std::monostate{});
    ASSERT_TRUE(heard(both, *b, "event 174 - from AAAAAAAAAAAAAAAA"));
    for (auto* phone : both) phone->rooms.raiseEvent(180, std::string("ab"));
    // Compares only the start of a line, because the value in the event comes from the room and
    // not from the "6;0" that was sent.
    const auto heardStarting = [](const Phone& phone, const std::string& start) {
        return std::any_of(phone.heard.begin(), phone.heard.end(),
                           [&](const auto& l) { return l.rfind(start, 0) == 0; });
    };
    a->rooms.raiseEvent(50, std::string("6;0"), platform::Audience::Everyone);
    ASSERT_TRUE(until(both, [&] { return heardStarting(*b, "event 50 "); }));
    b->rooms.raiseEvent(50, std::string("6;1"));
    ASSERT_TRUE(until(both, [&] { return heardStarting(*b, "refused 50: "); })) << "a refusal reaches its sender";

    // Closed: nobody else gets in, and what the match depends on stays as it was.
    a->rooms.setRoomOpen(false);
    auto c = inLobby("CCCCCCCCCCCCCCCC");
    // Waits that involve the third phone must step it as well.
    const std::vector<Phone*> all{a.get(), b.get(), c.get()};
    c->rooms.joinRoom(room);
    ASSERT_TRUE(heard(all, *c, "not joined: room " + room + " is closed"));
    c->rooms.raiseEvent(5, std::monostate{});  // outside a room: nothing is sent
    a->rooms.setRoomProperty("fp", "1");
    ASSERT_TRUE(heard(all, *a, "set room property refused: the room's match has started: its properties are fixed"));

    // The master leaves: the other is told and becomes master.
    a->rooms.leaveRoom();
    // "left" is checked below without a wait of its own, so this relies on the departure being
    // told before the change of master.
    ASSERT_TRUE(heard(all, *b, "master BBBBBBBBBBBBBBBB"));
    EXPECT_TRUE(b->heardLine("left AAAAAAAAAAAAAAAA"));
    EXPECT_TRUE(b->rooms.isMasterClient());
}

TEST_F(EnetRoomServerTest, BufferedCallsReachLaterJoinersAndAJoinLeftBeforeItsAnswerStaysLeft) {
    auto a = inLobby("AAAAAAAAAAAAAAAA");
    auto b = inLobby("BBBBBBBBBBBBBBBB");
    const std::vector<Phone*> both{a.get(), b.get()};
    a->rooms.createRoom("4321", {});
    ASSERT_TRUE(until(both, [&] { return a->rooms.inRoom(); }));
    // The last argument decides whether the room keeps the call for players who join later:
    // SetAliveState is kept, Ping is not.
    a->rooms.callRemote("SetAliveState", true, true);
    a->rooms.callRemote("Ping", std::int32_t{3}, false);
    ASSERT_TRUE(heard(both, *a, "call Ping 3 from AAAAAAAAAAAAAAAA"));  // the sender hears its own calls

    // Left at once: the join's answer comes after the leave and is not taken.
    b->rooms.joinRoom("4321");
    b->rooms.leaveRoom();
    ASSERT_TRUE(heard(both, *a, "left BBBBBBBBBBBBBBBB"));
    b->device.step();
    EXPECT_FALSE(b->rooms.inRoom());
    // Drops anything the abandoned join brought, so the buffered call awaited below must come from
    // the second join.
    b->take();

    b->rooms.joinRoom("4321");
    ASSERT_TRUE(heard(both, *b, "call SetAliveState true from AAAAAAAAAAAAAAAA"));
    EXPECT_FALSE(b->heardLine("call Ping 3 from AAAAAAAAAAAAAAAA"));
}

// Two shards on one thread and one on another: a delivery for a peer of the other thread wakes it.
class EnetRoomServerShardsTest : public EnetRoomServerTest {
protected:
    EnetRoomServerShardsTest() : EnetRoomServerTest(3, 2) {}
};

TEST_F(EnetRoomServerShardsTest, PlayersOnEveryShardMeetInOneRoom) {
    std::vector<std::unique_ptr<Phone>> phones;
    std::vector<Phone*> all;
    // Eight players with ids from sixteen 'A's to sixteen 'H's, more than there are shards.
    for (char c = 'A'; c < 'A' + 8; ++c) {
        phones.push_back(inLobby(std::string(16, c)));
        // The raw pointers stay valid while `phones` grows, since only the unique_ptrs move and
        // not the Phones they own.
        all.push_back(phones.back().get());
    }
    platform::RoomOptions options;
    options.maxPlayers = 8;
    phones[0]->rooms.createRoom("table", options);
    ASSERT_TRUE(until(all, [&] { return phones[0]->rooms.inRoom(); }));
    // The joins are sent without waiting for one another; the creator's player list reaching 8
    // shows that all seven got in.
    for (std::size_t i = 1; i < phones.size(); ++i) phones[i]->rooms.joinRoom("table");
    ASSERT_TRUE(until(all, [&] { return phones[0]->rooms.players().size() == 8; }));
    phones[7]->rooms.raiseEvent(51, std::string("3;0;5"));
    ASSERT_TRUE(until(all, [&] {
        // The range stops before the last phone, which is the sender: an event goes to the others
        // only.
        return std::all_of(phones.begin(), phones.end() - 1,
                           [](const auto& p) { return p->heardLine("event 51 \"3;0;5\" from HHHHHHHHHHHHHHHH"); });
    }));
    // The count covers the connections of all shards together.
    EXPECT_EQ(server.connections(), 8u);
}

TEST_F(EnetRoomServerTest, ChatCarriesChannelsPrivateMessagesAndFriendStatus) {
    // Built directly because only the chat clients connect here; neither phone opens a room
    // connection.
    Phone a("AAAAAAAAAAAAAAAA");
    Phone b("BBBBBBBBBBBBBBBB");
    const std::vector<Phone*> both{&a, &b};
    ASSERT_TRUE(a.chat.connect("127.0.0.1", server.port(), a.playerId, tokenFor(a.playerId)));
    ASSERT_TRUE(b.chat.connect("127.0.0.1", server.port(), b.playerId, tokenFor(b.playerId)));
    ASSERT_TRUE(until(both, [&] { return a.chat.isConnected() && b.chat.isConnected(); }));

    // Adding a friend is answered with the current status. The friend is already connected but has
    // not set himself online, so he counts as offline until he does.
    b.chat.addFriends({a.playerId});
    ASSERT_TRUE(heard(both, b, "status AAAAAAAAAAAAAAAA offline"));
    a.chat.setOnlineStatus(ChatStatus::Online);
    ASSERT_TRUE(heard(both, b, "status AAAAAAAAAAAAAAAA online"));

    a.chat.subscribe("invitationsChannel");
    b.chat.subscribe("invitationsChannel");
    // The receiver's subscription is the one awaited, because a message published before it took
    // effect might not reach him.
    ASSERT_TRUE(heard(both, b, "subscribed invitationsChannel"));
    a.chat.publish("invitationsChannel", "hello");
    ASSERT_TRUE(heard(both, b, "on invitationsChannel AAAAAAAAAAAAAAAA: hello"));

    // The sender is the player the connection proved, whatever the text claims.
    a.chat.sendPrivateMessage(b.playerId, "INVITE_TO_PLAY_PRIVATE;Asha;10;4321");
    ASSERT_TRUE(heard(both, b, "private AAAAAAAAAAAAAAAA: INVITE_TO_PLAY_PRIVATE;Asha;10;4321"));
    // A message to a player who is not connected is answered with a refusal to its sender.
    a.chat.sendPrivateMessage("CCCCCCCCCCCCCCCC", "anyone?");
    ASSERT_TRUE(heard(both, a, "private message refused: that player is not connected"));

    a.chat.disconnect();
    ASSERT_TRUE(heard(both, b, "status AAAAAAAAAAAAAAAA offline"));
}

}  // namespace

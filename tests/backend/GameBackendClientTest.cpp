// The device's game-backend client against the real service on loopback.
#include <gtest/gtest.h>

#include <chrono>

#include "online/GameBackendClient.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using match::GameBackend;

// gtest builds a new fixture for each test, so each starts with its own server and an empty
// database. Phones are locals of the test body and are gone before the server stops.
class GameBackendClientTest : public ::testing::Test {
protected:
    // One device with its own client. Two of them on the same URL act as two players who meet only
    // through the server.
    struct Phone {
        explicit Phone(const std::string& url) : client(device, url) {
            platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
        }
        // Declared before the client, which is built on it: members are made in this order and
        // destroyed in reverse, so the device outlasts the client.
        platform::Device device;
        online::GameBackendClient client;

        // Runs frames until the callback has been called.
        template <class Call>
        void wait(Call call) {
            // The call gets this flag by reference and its callback has to set it. A callback that
            // is not called, or that returns early from a failed ASSERT, leaves it false, and the
            // wait fails after 10 seconds.
            bool done = false;
            call(done);
            ASSERT_TRUE(device.runUntil([&] { return done; }, 10.0));
        }
        // Returns the player id the later calls need, or an empty text if no answer came. The
        // client keeps the login itself, so the same phone can go straight on to calls that need
        // one.
        std::string login(const std::string& customId) {
            std::string id;
            wait([&](bool& done) {
                client.loginWithCustomId("10001", customId, true,
                                         [&](bool ok, const std::string& error, const std::string& p) {
                                             EXPECT_TRUE(ok) << error;
                                             id = p;
                                             done = true;
                                         });
            });
            return id;
        }
    };

    backend::testing::LiveBackend server;
};

TEST_F(GameBackendClientTest, LogsInAndReadsAndWritesThroughTheService) {
    Phone phone(server.baseUrl());
    Phone other(server.baseUrl());
    const auto me = phone.login("device-one");
    const auto friendId = other.login("device-two");
    EXPECT_EQ(me.size(), 16u);
    EXPECT_NE(me, friendId);

    other.wait([&](bool& done) {
        other.client.updateUserData({{"PlayerName", "Ravi"}, {"Coins", "5"}}, true, [&](bool ok, const std::string& e) {
            EXPECT_TRUE(ok) << e;
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        phone.client.getUserData(friendId, [&](bool ok, const std::string&, const GameBackend::Values& data) {
            EXPECT_TRUE(ok);
            // Beside what the player wrote, the wins the server keeps (none recorded yet).
            EXPECT_EQ(data,
                      (GameBackend::Values{
                          {"Coins", "5"}, {"FourPlayerWins", "0"}, {"PlayerName", "Ravi"}, {"TwoPlayerWins", "0"}}));
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        phone.client.addFriend(friendId, [&](bool ok, const std::string& e) {
            EXPECT_TRUE(ok) << e;
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        phone.client.getFriends([&](bool ok, const std::string&, const std::vector<GameBackend::Friend>& friends) {
            EXPECT_TRUE(ok);
            ASSERT_EQ(friends.size(), 1u);
            EXPECT_EQ(friends[0].playerId, friendId);
            EXPECT_EQ(friends[0].displayName, "Ravi");
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        phone.client.getRealtimeToken("00000000-0000-0000-0000-000000000001",
                                      [&](bool ok, const std::string& e, const GameBackend::RealtimeToken& t) {
                                          EXPECT_TRUE(ok) << e;
                                          EXPECT_FALSE(t.token.empty());
                                          done = true;
                                      });
    });
}

TEST_F(GameBackendClientTest, RefusalsCarryTheServersMessage) {
    Phone phone(server.baseUrl());
    // Before the login nothing is sent.
    phone.wait([&](bool& done) {
        // This first call comes before any login, so its message is the client's own. The same
        // call after the login reaches the server and gets "No such player" instead.
        phone.client.addFriend("ABCDEF0123456789", [&](bool ok, const std::string& e) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e, "not logged in");
            done = true;
        });
    });
    phone.login("device-one");
    phone.wait([&](bool& done) {
        // It has 16 characters like a real player id, but nobody in the fresh database owns it.
        phone.client.addFriend("ABCDEF0123456789", [&](bool ok, const std::string& e) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e, "No such player");
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        // The phone is logged in by now, so what is refused is the account session named by the
        // text, not the player's own login.
        phone.client.linkAccount("not-a-session", [&](bool ok, const std::string& e) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e, "The account_token is not a valid session");
            done = true;
        });
    });
    phone.wait([&](bool& done) {
        phone.client.getRealtimeToken("another-app",
                                      [&](bool ok, const std::string& e, const GameBackend::RealtimeToken&) {
                                          EXPECT_FALSE(ok);
                                          EXPECT_EQ(e, "Unknown realtime application");
                                          done = true;
                                      });
    });
}

// What a phone does at start: log in, ask for the token, and reach the room service at the
// address the token answer names, with nothing configured but the backend's URL.
TEST(GameBackendChainTest, TheTokenAnswerLeadsToTheRoomService) {
    // Here the room service runs beside the REST service, which the fixture's server leaves off.
    // Declared first, it is destroyed last, after both clients and the device.
    backend::testing::LiveBackend server(true);
    platform::Device device;
    platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
    online::GameBackendClient backend(device, server.baseUrl());
    platform::EnetRealtimeClient realtime(device);
    realtime.setFrameWait(std::chrono::milliseconds(1));

    std::string playerId;
    GameBackend::RealtimeToken token;
    bool connected = false;
    // Each step starts inside the callback of the one before, because it needs that answer. A
    // failed ASSERT returns from its callback and ends the chain, so the test then fails at the 30
    // second limit.
    backend.loginWithCustomId("10001", "device-guid", true, [&](bool ok, const std::string&, const std::string& id) {
        ASSERT_TRUE(ok);
        playerId = id;
        backend.getRealtimeToken("00000000-0000-0000-0000-000000000001",
                                 [&](bool tokenOk, const std::string& e, const GameBackend::RealtimeToken& t) {
                                     ASSERT_TRUE(tokenOk) << e;
                                     token = t;
                                     // Host and port come from the token answer alone. playerId
                                     // was stored by the outer callback before the token was
                                     // requested, so it is filled in by now.
                                     realtime.connect(t.host, static_cast<std::uint16_t>(t.port), playerId, t.token);
                                 });
    });
    // Set before the frames run below. A refused connection leaves connected false, so the reason
    // is reported first and runUntil then waits out its limit.
    realtime.onConnected = [&](bool ok, const std::string& reason) {
        EXPECT_TRUE(ok) << reason;
        connected = ok;
    };
    ASSERT_TRUE(device.runUntil([&] { return connected; }, 30.0));
    EXPECT_EQ(token.host, "127.0.0.1");
    EXPECT_GT(token.port, 0);
    EXPECT_TRUE(realtime.isInMaster());
}

TEST_F(GameBackendClientTest, AnUnreachableServiceFailsTheCall) {
    // Nothing is expected to listen on loopback port 1, so the connection fails while the
    // fixture's own server stays unused. The failure still has to arrive through the callback,
    // with an error text and an empty id, or the wait would time out.
    Phone phone("http://127.0.0.1:1");
    phone.wait([&](bool& done) {
        phone.client.loginWithCustomId("10001", "device", true,
                                       [&](bool ok, const std::string& e, const std::string& id) {
                                           EXPECT_FALSE(ok);
                                           EXPECT_FALSE(e.empty());
                                           EXPECT_TRUE(id.empty());
                                           done = true;
                                       });
    });
}

}  // namespace

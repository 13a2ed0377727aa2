// What the room service refuses on the network, each attack as a real client does it on
// loopback: a flood of connections from one address, silent connections that fill the
// service, a member who never reads, and a flood of malformed packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RawEnetClient.hpp"
#include "platform/Log.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

using platform::ClientMessage;
using server::EnetRoomServer;
using testing_support::RawEnetClient;

constexpr const char* kApp = "00000000-0000-0000-0000-000000000001";
constexpr std::int64_t kNow = 1'800'000'000;

// The server writes from its own thread.
class SharedLog {
public:
    SharedLog() {
        platform::Log::setConsole(false);
        sink_ = platform::Log::addSink([this](platform::LogLevel level, std::string_view, std::string_view message) {
            if (level < platform::LogLevel::Warn) return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(message);
        });
    }
    ~SharedLog() {
        platform::Log::removeSink(sink_);
        platform::Log::setConsole(true);
    }
    std::size_t count(std::string_view part) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(
            lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

class EnetRoomServerLimitsTest : public ::testing::Test {
protected:
    EnetRoomServerLimitsTest() : tokens(std::string(server::RealtimeTokens::kSecretBytes, '\x5a')) {}

    void serve(EnetRoomServer::Options options) {
        server = std::make_unique<EnetRoomServer>(options, [this](const std::string& id, const std::string& token) {
            return tokens.valid(id, kApp, token, kNow);
        });
    }
    ClientMessage authentication(const std::string& id) const {
        return platform::Authenticate{platform::RealtimeServiceKind::Rooms, id, tokens.issue(id, kApp, kNow + 600)};
    }
    // Connects one peer of `client` and proves it is `id`.
    ENetPeer* authenticated(RawEnetClient& client, const std::string& id) {
        ENetPeer* peer = client.connect(server->port());
        EXPECT_TRUE(client.until([&] { return client.connected.contains(peer); }));
        client.send(peer, authentication(id));
        EXPECT_TRUE(client.until([&] {
            return client.heard<platform::Authenticated>(peer, [](const auto& a) { return a.ok; });
        })) << id;
        return peer;
    }
    bool joined(RawEnetClient& client, ENetPeer* peer) {
        return client.until(
            [&] { return client.heard<platform::RoomJoined>(peer, [](const auto& j) { return j.answer.joined; }); });
    }

    SharedLog log;
    server::RealtimeTokens tokens;
    std::unique_ptr<EnetRoomServer> server;
};

}  // namespace

// Over every shard: the kernel spreads one address's connections over them by port.
TEST_F(EnetRoomServerLimitsTest, AFloodOfConnectionsFromOneAddressIsRefusedPastItsShareAndAnotherAddressGetsIn) {
    EnetRoomServer::Options options;
    options.shards = 2;
    options.connectionsPerAddress = 3;
    serve(options);
    RawEnetClient flood("127.0.0.1", 30);
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < 30; ++i) peers.push_back(flood.connect(server->port()));
    ASSERT_TRUE(flood.until([&] { return flood.disconnected.size() == 27; }));

    // The three it kept are served; the log told the refusals a few lines at most.
    std::vector<ENetPeer*> kept;
    std::copy_if(peers.begin(), peers.end(), std::back_inserter(kept),
                 [&](ENetPeer* p) { return !flood.disconnected.contains(p); });
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t i = 0; i < kept.size(); ++i) flood.send(kept[i], authentication(std::string(16, 'A' + char(i))));
    EXPECT_TRUE(flood.until([&] {
        return std::all_of(kept.begin(), kept.end(),
                           [&](ENetPeer* p) { return flood.heard<platform::Authenticated>(p); });
    }));
    const std::size_t refusals = log.count("is refused: that address holds 3 connections already");
    EXPECT_GE(refusals, 1u);
    EXPECT_LE(refusals, 10u);

    RawEnetClient player("127.0.0.2", 1);
    authenticated(player, "PPPPPPPPPPPPPPPP");
    EXPECT_EQ(server->connections(), 4u);

    // A connection that leaves gives its place back.
    enet_peer_disconnect(kept.front(), 0);
    ASSERT_TRUE(flood.until([&] { return server->connections() == 3; }));
    RawEnetClient later("127.0.0.1", 1);
    authenticated(later, "LLLLLLLLLLLLLLLL");
}

TEST_F(EnetRoomServerLimitsTest, AFullServiceLetsANewcomerInByClosingTheConnectionQuietLongestPastTheGrace) {
    for (const double grace : {3600.0, 0.0}) {
        SCOPED_TRACE(grace);
        EnetRoomServer::Options options;
        options.peersPerShard = 3;
        options.idleGraceSeconds = grace;
        serve(options);
        // A holds a place and says nothing; B and C have spoken since.
        RawEnetClient silent("127.0.0.3", 1);
        ENetPeer* a = silent.connect(server->port());
        ASSERT_TRUE(silent.until([&] { return silent.connected.contains(a); }));
        RawEnetClient players("127.0.0.4", 3);
        ENetPeer* b = authenticated(players, "BBBBBBBBBBBBBBBB");
        ENetPeer* c = authenticated(players, "CCCCCCCCCCCCCCCC");

        ENetPeer* d = players.connect(server->port());
        ASSERT_TRUE(players.until([&] { return players.connected.contains(d); }));
        if (grace > 0) {
            // Nobody has been quiet for the grace: the newcomer is refused, and A keeps its place.
            EXPECT_TRUE(players.until([&] { return players.disconnected.contains(d); }));
            EXPECT_FALSE(silent.disconnected.contains(a));
            EXPECT_EQ(log.count("the service is full and none has been quiet"), 1u);
        } else {
            EXPECT_TRUE(silent.until([&] { return silent.disconnected.contains(a); }));
            players.send(d, authentication("DDDDDDDDDDDDDDDD"));
            EXPECT_TRUE(players.until([&] { return players.heard<platform::Authenticated>(d); }));
            EXPECT_EQ(log.count("quiet longest"), 1u);
        }
        EXPECT_FALSE(players.disconnected.contains(b));
        EXPECT_FALSE(players.disconnected.contains(c));
        server.reset();
    }
}

// He set the longest background timeout, so ENet alone would keep resending to him for ten
// minutes while what the room sends him piles up.
TEST_F(EnetRoomServerLimitsTest, AMemberWhoNeverReadsIsDroppedWithTheBytesWaitingForHimBounded) {
    EnetRoomServer::Options options;
    options.maxWaitingBytes = 64 * 1024;
    serve(options);
    RawEnetClient sender("127.0.0.5", 1), silent("127.0.0.6", 1);
    ENetPeer* s = authenticated(sender, "SSSSSSSSSSSSSSSS");
    sender.send(s, ClientMessage{platform::CreateRoom{"table", {}}});
    ASSERT_TRUE(joined(sender, s));
    ENetPeer* m = authenticated(silent, "MMMMMMMMMMMMMMMM");
    silent.send(m, ClientMessage{platform::SetBackgroundTimeout{600}});
    silent.send(m, ClientMessage{platform::JoinRoom{"table"}});
    ASSERT_TRUE(joined(silent, m));
    // From now on he acknowledges nothing.

    const std::string text(4000, 'x');
    const auto heardHimLeave = [&] {
        return sender.heard<platform::PlayerLeft>(
            s, [](const auto& l) { return l.player.nickname == "MMMMMMMMMMMMMMMM"; });
    };
    for (int i = 0; i < 1000 && !heardHimLeave(); ++i) {
        sender.send(s, ClientMessage{platform::RaiseEvent{175, text}});
        sender.step();
    }
    ASSERT_TRUE(sender.until(heardHimLeave));
    // Dropped as soon as what waited for him passed the bound: by one message at most.
    const auto lines = log.lines();
    const auto dropped = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("MMMMMMMMMMMMMMMM left ") != std::string::npos;
    });
    ASSERT_NE(dropped, lines.end());
    const std::size_t waited = std::stoul(dropped->substr(dropped->find(" left ") + 6));
    EXPECT_GT(waited, options.maxWaitingBytes);
    EXPECT_LE(waited, options.maxWaitingBytes + text.size() + 64) << *dropped;
    server->inspect(
        [](server::RoomService& rooms, server::ChatService&) { EXPECT_EQ(rooms.players("table").size(), 1u); });
}

TEST_F(EnetRoomServerLimitsTest, AFloodOfMalformedPacketsWritesAFewLinesAndClosesTheConnections) {
    EnetRoomServer::Options options;
    options.malformedBeforeClose = 20;
    serve(options);
    RawEnetClient flood("127.0.0.7", 3);
    std::vector<ENetPeer*> peers;
    for (const char* id : {"AAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCCC"})
        peers.push_back(authenticated(flood, id));
    const std::string junk("\xff\x01\x02", 3);
    for (int i = 0; i < 1000; ++i)
        for (ENetPeer* peer : peers)
            if (!flood.disconnected.contains(peer)) flood.send(peer, junk);
    ASSERT_TRUE(flood.until([&] { return flood.disconnected.size() == peers.size(); }));

    // Each connection was closed at its twentieth; of one address's lines of a kind, the first
    // ten of an interval are written and the rest told later in one.
    EXPECT_LE(log.count("a malformed message of 3 bytes"), 10u);
    EXPECT_EQ(log.count("is closed after 20 malformed message(s)"), 3u);
    EXPECT_EQ(server->connections(), 0u);
}

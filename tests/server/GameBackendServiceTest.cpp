// The game-backend service over HTTP: custom-id logins, realtime tokens, user data with
// its permissions, friends and statistics.
#include <gtest/gtest.h>

#include <cstdio>

#include "server/players/PlayerDirectory.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rest/GameBackendApi.hpp"
#include "server/store/Store.hpp"
#include "tests/server/BackendFixture.hpp"

namespace {

using testing_support::Reply;

std::string encoded(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

struct Player {
    std::string id;
    std::string ticket;
};

constexpr const char* kApplication = "application=00000000-0000-0000-0000-000000000001";

class GameBackendServiceTest : public testing_support::BackendFixture {
protected:
    static std::string loginForm(const std::string& customId, bool create = true, const std::string& title = "10001") {
        return "title_id=" + title + "&custom_id=" + encoded(customId) + "&create=" + (create ? "true" : "false");
    }
    Reply login(const std::string& customId, bool create = true, const std::string& title = "10001") {
        return post("/gamebackend/login", loginForm(customId, create, title));
    }
    Player player(const std::string& customId) {
        const auto reply = login(customId);
        EXPECT_EQ(reply.json.value("status", ""), "True") << reply.body;
        return {reply.json.value("player_id", ""), reply.json.value("session_ticket", "")};
    }
    Reply call(const Player& p, const std::string& name, const std::string& form = "") {
        return post("/gamebackend/" + name, form, p.ticket);
    }
    Reply setData(const Player& p, const std::string& json, const char* permission = "Public") {
        return call(p, "user-data/update", "permission=" + std::string(permission) + "&data=" + encoded(json));
    }
};

TEST_F(GameBackendServiceTest, CustomIdLoginCreatesOnceAndFindsThePlayerAgain) {
    const auto first = login("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(first.json.value("status", ""), "True");
    EXPECT_TRUE(first.json.value("newly_created", false));
    const auto id = first.json.value("player_id", "");
    EXPECT_EQ(id.size(), 16u);

    const auto again = login("0f8fad5b-d9cb-469f-a165-70867728950e", false);
    EXPECT_EQ(again.json.value("player_id", ""), id);
    EXPECT_FALSE(again.json.value("newly_created", true));
    EXPECT_NE(again.json.value("session_ticket", ""), first.json.value("session_ticket", ""));

    // Another title keeps its own players; without the create flag nobody is made.
    EXPECT_EQ(login("0f8fad5b-d9cb-469f-a165-70867728950e", false, "20002").json.value("status", ""), "False");
    EXPECT_EQ(login("", true).json.value("status", ""), "False");
}

TEST_F(GameBackendServiceTest, EveryCallAfterTheLoginNeedsItsSessionTicket) {
    EXPECT_EQ(post("/gamebackend/friends", "").status, 401);
    EXPECT_EQ(post("/gamebackend/friends", "", "forged").status, 401);
    const auto p = player("device-a");
    EXPECT_EQ(call(p, "friends").status, 200);
    now += std::int64_t{25} * 60 * 60;  // sessions last a day
    EXPECT_EQ(call(p, "friends").status, 401);
}

TEST_F(GameBackendServiceTest, RealtimeTokenIsAMacOverPlayerApplicationAndExpiry) {
    const auto p = player("device-a");
    const auto other = player("device-b");
    EXPECT_EQ(call(p, "realtime-token", "application=wrong").json.value("status", ""), "False");
    const auto reply = call(p, "realtime-token", kApplication);
    ASSERT_EQ(reply.json.value("status", ""), "True") << reply.body;
    const auto token = reply.json.value("token", "");

    server::Store store(operatorOptions());
    const server::RealtimeTokens tokens(server::RealtimeTokens::secretOf(store));
    const std::string app = "00000000-0000-0000-0000-000000000001";
    EXPECT_TRUE(tokens.valid(p.id, app, token, now));
    EXPECT_FALSE(tokens.valid(other.id, app, token, now));
    EXPECT_FALSE(tokens.valid(p.id, "00000000-0000-0000-0000-000000000002", token, now));
    EXPECT_FALSE(tokens.valid(p.id, app, token, now + server::RealtimeTokens::kLifetimeSeconds));
    // A later expiry with the same MAC is not the same token.
    const auto mac = token.substr(token.find('.'));
    EXPECT_FALSE(
        tokens.valid(p.id, app, std::to_string(now + 10 * server::RealtimeTokens::kLifetimeSeconds) + mac, now));
    EXPECT_FALSE(tokens.valid(p.id, app, "", now));
}

// A flood of new players from one address would hold the room service with their tokens; a
// device logging in again, or a player elsewhere, is not slowed by it.
TEST_F(GameBackendServiceTest, NewPlayersFromOneAddressAreLimitedWhileAnotherAddressStillGetsIn) {
    for (int i = 0; i < server::PlayerDirectory::kMaxNewPlayersPerAddress; ++i)
        ASSERT_EQ(login("flood-" + std::to_string(i)).json.value("status", ""), "True") << i;
    const auto refused = login("flood-more");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("message", ""), "Too many new players from this address. Please try again later");
    EXPECT_FALSE(refused.json.contains("session_ticket"));

    const auto again = login("flood-0");
    EXPECT_EQ(again.json.value("status", ""), "True") << "a device's own player is a login, not a new one";
    EXPECT_FALSE(again.json.value("newly_created", true));
    const auto elsewhere = postFrom("127.0.0.2", "/gamebackend/login", loginForm("real-player"));
    EXPECT_EQ(elsewhere.json.value("status", ""), "True") << elsewhere.body;
    EXPECT_TRUE(elsewhere.json.value("newly_created", false));

    now += server::PlayerDirectory::kNewPlayerWindowSeconds;
    EXPECT_EQ(login("flood-more").json.value("status", ""), "True") << "the minute is over";
}

TEST_F(GameBackendServiceTest, RealtimeTokensFromOneAddressAreLimitedWhileAnotherAddressStillGetsOne) {
    const auto p = player("device-a");
    for (int i = 0; i < server::GameBackendApi::kMaxRealtimeTokensPerAddress; ++i)
        ASSERT_EQ(call(p, "realtime-token", kApplication).json.value("status", ""), "True") << i;
    const auto refused = call(p, "realtime-token", kApplication);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("message", ""), "Too many realtime tokens from this address. Please try again later");
    EXPECT_FALSE(refused.json.contains("token"));

    const auto other = postFrom("127.0.0.2", "/gamebackend/login", loginForm("real-player"));
    const auto token =
        postFrom("127.0.0.2", "/gamebackend/realtime-token", kApplication, other.json.value("session_ticket", ""));
    EXPECT_EQ(token.json.value("status", ""), "True") << token.body;

    now += server::GameBackendApi::kRealtimeTokenWindowSeconds;
    EXPECT_EQ(call(p, "realtime-token", kApplication).json.value("status", ""), "True") << "the minute is over";
}

TEST_F(GameBackendServiceTest, PrivateEntriesAreReadOnlyByTheirOwner) {
    const auto owner = player("device-a");
    const auto reader = player("device-b");
    EXPECT_EQ(setData(owner, R"({"PlayerName":"Asha","Coins":"100"})").json.value("status", ""), "True");
    EXPECT_EQ(setData(owner, R"({"Secret":"x"})", "Private").json.value("status", ""), "True");

    const auto own = call(owner, "user-data/get").json["data"];
    EXPECT_EQ(own.size(), 3u);
    EXPECT_EQ(own.value("Secret", ""), "x");
    const auto seen = call(reader, "user-data/get", "player_id=" + owner.id).json["data"];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.value("PlayerName", ""), "Asha");
    EXPECT_FALSE(seen.contains("Secret"));

    for (const char* bad : {R"({"Coins":5})", "[]", "not json", "{}"})
        EXPECT_EQ(setData(owner, bad).json.value("status", ""), "False") << bad;
    EXPECT_EQ(call(owner, "user-data/update", "permission=Everyone&data=%7B%7D").json.value("status", ""), "False");
    EXPECT_EQ(call(reader, "user-data/get", "player_id=0000000000000000").json.value("status", ""), "False");
}

TEST_F(GameBackendServiceTest, FriendsCarryTheirDisplayNames) {
    const auto me = player("device-a");
    const auto friendly = player("device-b");
    setData(friendly, R"({"PlayerName":"Ravi"})");
    EXPECT_EQ(call(me, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");
    EXPECT_EQ(call(me, "friends/add", "player_id=" + friendly.id).json.value("message", ""), "Already friends");
    EXPECT_EQ(call(me, "friends/add", "player_id=" + me.id).json.value("status", ""), "False");
    EXPECT_EQ(call(me, "friends/add", "player_id=ABCDEF0123456789").json.value("message", ""), "No such player");

    const auto list = call(me, "friends").json["friends"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value("player_id", ""), friendly.id);
    EXPECT_EQ(list[0].value("display_name", ""), "Ravi");
    EXPECT_TRUE(call(friendly, "friends").json["friends"].empty());  // adding is one way
}

// A list is changed only by its owner: the ticket names whose list loses the friend.
TEST_F(GameBackendServiceTest, AFriendIsRemovedFromTheTicketHoldersOwnListOnly) {
    const auto me = player("device-a");
    const auto other = player("device-b");
    const auto friendly = player("device-c");
    for (const auto* owner : {&me, &other})
        ASSERT_EQ(call(*owner, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");

    EXPECT_EQ(call(friendly, "friends/remove", "player_id=" + me.id).json.value("message", ""), "Not a friend")
        << "the friend cannot take himself off another's list";
    EXPECT_EQ(call(other, "friends/remove", "player_id=" + friendly.id).json.value("status", ""), "True");
    EXPECT_TRUE(call(other, "friends").json["friends"].empty());
    EXPECT_EQ(call(me, "friends").json["friends"].size(), 1u) << "another's list is untouched";
    EXPECT_EQ(call(other, "friends/remove", "player_id=" + friendly.id).json.value("message", ""), "Not a friend");
    for (const char* bad : {"player_id=", "player_id=x%27%20OR%201", ""})
        EXPECT_EQ(call(me, "friends/remove", bad).json.value("status", ""), "False") << bad;
    EXPECT_EQ(call(me, "friends").json["friends"].size(), 1u);
    EXPECT_EQ(post("/gamebackend/friends/remove", "player_id=" + friendly.id).status, 401);
    // Removed, he may be added again.
    EXPECT_EQ(call(other, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");
}

TEST_F(GameBackendServiceTest, MaxWinIsSummed) {
    const auto p = player("device-a");
    EXPECT_EQ(call(p, "statistics/update", "name=MaxWin&value=1").json.value("value", 0), 1);
    EXPECT_EQ(call(p, "statistics/update", "name=MaxWin&value=2").json.value("value", 0), 3);
    EXPECT_EQ(call(p, "statistics/update", "name=Other&value=1").json.value("status", ""), "False");
    EXPECT_EQ(call(p, "statistics/update", "name=MaxWin&value=x").json.value("status", ""), "False");
}

}  // namespace

// The game-backend service over HTTP: custom-id logins, realtime tokens, user data with
// its permissions, friends and the statistics the server keeps.
#include <gtest/gtest.h>

#include <cstdio>

#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/PlayerDirectory.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rest/GameBackendApi.hpp"
#include "server/store/Store.hpp"
#include "tests/server/BackendFixture.hpp"

namespace {

using testing_support::Reply;

// Percent-encodes text for a form body. Letters, digits, '-', '_' and '.' stay as they are, and
// every other byte becomes '%' and two hex digits: "{}" gives "%7B%7D". Without it, an '&' or '='
// inside a value would split the form.
std::string encoded(std::string_view text) {
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values other than EOF, and a
    // negative number would print as more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two digits and the terminator; a byte is at most FF, so this is
            // enough.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// What a login gave back: the id names the player in other players' requests, the ticket proves
// who is calling.
struct Player {
    std::string id;
    std::string ticket;
};

constexpr const char* kApplication = "application=00000000-0000-0000-0000-000000000001";

// Drives the service through HTTP posts in the way a phone does: a login gives a Player, and
// call() sends that player's ticket with each request. Match results are the exception, written
// straight into the store because the room service records them and no phone request does. Tests
// move `now` to let sessions and limits run out.
class GameBackendServiceTest : public testing_support::BackendFixture {
protected:
    // Kept apart from login() so that a test can post the same form from another address.
    static std::string loginForm(const std::string& customId, bool create = true, const std::string& title = "10001") {
        return "title_id=" + title + "&custom_id=" + encoded(customId) + "&create=" + (create ? "true" : "false");
    }
    Reply login(const std::string& customId, bool create = true, const std::string& title = "10001") {
        return post("/gamebackend/login", loginForm(customId, create, title));
    }
    // Logs in and creates the player if needed, so repeating a custom id gives the same player
    // with a new ticket. Keys missing from the reply become empty strings here; the status check
    // is what reports the failure.
    Player player(const std::string& customId) {
        const auto reply = login(customId);
        EXPECT_EQ(reply.json.value("status", ""), "True") << reply.body;
        return {reply.json.value("player_id", ""), reply.json.value("session_ticket", "")};
    }
    // The ticket decides who is acting. A player_id in the form only names whom the request is
    // about.
    Reply call(const Player& p, const std::string& name, const std::string& form = "") {
        return post("/gamebackend/" + name, form, p.ticket);
    }
    // One permission covers all the entries in the JSON, so entries with different permissions
    // need separate calls.
    Reply setData(const Player& p, const std::string& json, const char* permission = "Public") {
        return call(p, "user-data/update", "permission=" + std::string(permission) + "&data=" + encoded(json));
    }
    // A result as the room service records it, seat by seat.
    void recordResult(const std::string& match, std::vector<server::MatchResults::Seat> seats, bool draw = false) {
        server::Store store(operatorOptions());
        server::MatchResults(store).record({"room-" + match, match, draw, std::move(seats)});
    }
    std::int64_t wins(const Player& reader, const Player& of) {
        const auto reply = call(reader, "statistics/get", "player_id=" + of.id);
        EXPECT_EQ(reply.json.value("status", ""), "True") << reply.body;
        // The default of -1 keeps a missing statistic from passing for a player with no wins.
        return reply.json["statistics"].value("MaxWin", std::int64_t{-1});
    }
};

TEST_F(GameBackendServiceTest, CustomIdLoginCreatesOnceAndFindsThePlayerAgain) {
    const auto first = login("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(first.json.value("status", ""), "True");
    EXPECT_TRUE(first.json.value("newly_created", false));
    const auto id = first.json.value("player_id", "");
    EXPECT_EQ(id.size(), 16u);

    // With the create flag off, the login succeeds only because the player already exists.
    const auto again = login("0f8fad5b-d9cb-469f-a165-70867728950e", false);
    EXPECT_EQ(again.json.value("player_id", ""), id);
    // The default is the failing value, so a reply that lacks the field fails the check as well.
    EXPECT_FALSE(again.json.value("newly_created", true));
    // Each of the two logins gets its own ticket, even though the player is the same.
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
    // 25 hours are 90000 seconds against the 86400 of a day, so the ticket that was accepted a
    // line earlier has run out.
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
    // Reads the secret from the service's own store, so the token is checked by a separate
    // RealtimeTokens that shares nothing else with the one that issued it.
    const server::RealtimeTokens tokens(server::RealtimeTokens::secretOf(store));
    const std::string app = "00000000-0000-0000-0000-000000000001";
    EXPECT_TRUE(tokens.valid(p.id, app, token, now));
    EXPECT_FALSE(tokens.valid(other.id, app, token, now));
    EXPECT_FALSE(tokens.valid(p.id, "00000000-0000-0000-0000-000000000002", token, now));
    // The expiry itself is already too late: a token issued at `now` is valid up to, but not
    // including, now + kLifetimeSeconds.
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
    // Every login up to the limit must succeed, so the one refused after the loop is exactly the
    // first beyond it.
    for (int i = 0; i < server::PlayerDirectory::kMaxNewPlayersPerAddress; ++i)
        ASSERT_EQ(login("flood-" + std::to_string(i)).json.value("status", ""), "True") << i;
    const auto refused = login("flood-more");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("message", ""), "Too many new players from this address. Please try again later");
    EXPECT_FALSE(refused.json.contains("session_ticket"));

    // Sent while the address is still over its limit: only the making of a player is counted, not
    // a login to an existing one.
    const auto again = login("flood-0");
    EXPECT_EQ(again.json.value("status", ""), "True") << "a device's own player is a login, not a new one";
    EXPECT_FALSE(again.json.value("newly_created", true));
    const auto elsewhere = postFrom("127.0.0.2", "/gamebackend/login", loginForm("real-player"));
    EXPECT_EQ(elsewhere.json.value("status", ""), "True") << elsewhere.body;
    EXPECT_TRUE(elsewhere.json.value("newly_created", false));

    // Moves the clock by exactly one window, which is already enough for the address to be let in
    // again.
    now += server::PlayerDirectory::kNewPlayerWindowSeconds;
    EXPECT_EQ(login("flood-more").json.value("status", ""), "True") << "the minute is over";
}

TEST_F(GameBackendServiceTest, RealtimeTokensFromOneAddressAreLimitedWhileAnotherAddressStillGetsOne) {
    const auto p = player("device-a");
    // The same player asks each time. The limit belongs to the address, so the number of players
    // behind it makes no difference.
    for (int i = 0; i < server::GameBackendApi::kMaxRealtimeTokensPerAddress; ++i)
        ASSERT_EQ(call(p, "realtime-token", kApplication).json.value("status", ""), "True") << i;
    const auto refused = call(p, "realtime-token", kApplication);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("message", ""), "Too many realtime tokens from this address. Please try again later");
    EXPECT_FALSE(refused.json.contains("token"));

    const auto other = postFrom("127.0.0.2", "/gamebackend/login", loginForm("real-player"));
    // Sent with postFrom because call() would go out from the address whose allowance the loop has
    // used up.
    const auto token =
        postFrom("127.0.0.2", "/gamebackend/realtime-token", kApplication, other.json.value("session_ticket", ""));
    EXPECT_EQ(token.json.value("status", ""), "True") << token.body;

    now += server::GameBackendApi::kRealtimeTokenWindowSeconds;
    EXPECT_EQ(call(p, "realtime-token", kApplication).json.value("status", ""), "True") << "the minute is over";
}

TEST_F(GameBackendServiceTest, PrivateEntriesAreReadOnlyByTheirOwner) {
    const auto owner = player("device-a");
    const auto reader = player("device-b");
    // Two public entries here and one private entry below. With the 2 win entries the owner sees 3
    // + 2 = 5 and the other player 2 + 2 = 4.
    EXPECT_EQ(setData(owner, R"({"PlayerName":"Asha","Coins":"100"})").json.value("status", ""), "True");
    EXPECT_EQ(setData(owner, R"({"Secret":"x"})", "Private").json.value("status", ""), "True");

    constexpr std::size_t kWinEntries = 2;  // kept by the server, public
    const auto own = call(owner, "user-data/get").json["data"];
    EXPECT_EQ(own.size(), 3u + kWinEntries);
    EXPECT_EQ(own.value("Secret", ""), "x");
    const auto seen = call(reader, "user-data/get", "player_id=" + owner.id).json["data"];
    EXPECT_EQ(seen.size(), 2u + kWinEntries);
    EXPECT_EQ(seen.value("PlayerName", ""), "Asha");
    EXPECT_FALSE(seen.contains("Secret"));

    // Refused in turn: a value that is not a string, an array instead of an object, text that is
    // not JSON, and an object without entries.
    for (const char* bad : {R"({"Coins":5})", "[]", "not json", "{}"})
        EXPECT_EQ(setData(owner, bad).json.value("status", ""), "False") << bad;
    EXPECT_EQ(call(owner, "user-data/update", "permission=Everyone&data=%7B%7D").json.value("status", ""), "False");
    EXPECT_EQ(call(reader, "user-data/get", "player_id=0000000000000000").json.value("status", ""), "False");
}

TEST_F(GameBackendServiceTest, FriendsCarryTheirDisplayNames) {
    const auto me = player("device-a");
    const auto friendly = player("device-b");
    // The display name in a friend list is the friend's own PlayerName entry, so it has to be
    // stored before the list is read.
    setData(friendly, R"({"PlayerName":"Ravi"})");
    EXPECT_EQ(call(me, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");
    // Adding the same friend twice changes nothing and is reported with its own message; the list
    // below still has one entry.
    EXPECT_EQ(call(me, "friends/add", "player_id=" + friendly.id).json.value("message", ""), "Already friends");
    EXPECT_EQ(call(me, "friends/add", "player_id=" + me.id).json.value("status", ""), "False");
    // This id has the usual 16 characters but belongs to nobody, so it is the lookup that fails
    // and not the form of the id.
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
    // Both lists hold the same friend, so a removal that ignored the ticket's owner would show up
    // in the other list.
    for (const auto* owner : {&me, &other})
        ASSERT_EQ(call(*owner, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");

    // The ticket is the friend's, so the search runs in his own list, which is empty because
    // adding is one way.
    EXPECT_EQ(call(friendly, "friends/remove", "player_id=" + me.id).json.value("message", ""), "Not a friend")
        << "the friend cannot take himself off another's list";
    EXPECT_EQ(call(other, "friends/remove", "player_id=" + friendly.id).json.value("status", ""), "True");
    EXPECT_TRUE(call(other, "friends").json["friends"].empty());
    EXPECT_EQ(call(me, "friends").json["friends"].size(), 1u) << "another's list is untouched";
    EXPECT_EQ(call(other, "friends/remove", "player_id=" + friendly.id).json.value("message", ""), "Not a friend");
    // An empty id, one that decodes to x' OR 1, and no id at all. Each must be refused, and the
    // count after the loop shows that the list kept its entry.
    for (const char* bad : {"player_id=", "player_id=x%27%20OR%201", ""})
        EXPECT_EQ(call(me, "friends/remove", bad).json.value("status", ""), "False") << bad;
    EXPECT_EQ(call(me, "friends").json["friends"].size(), 1u);
    EXPECT_EQ(post("/gamebackend/friends/remove", "player_id=" + friendly.id).status, 401);
    // Removed, he may be added again.
    EXPECT_EQ(call(other, "friends/add", "player_id=" + friendly.id).json.value("status", ""), "True");
}

// A win is the first place of a match the room recorded and that was not drawn; whatever a
// phone sends of its wins is refused.
TEST_F(GameBackendServiceTest, WinsAreTheOnesTheRoomRecordedAndNoPhoneWritesThem) {
    const auto ann = player("device-a"), bob = player("device-b"), cai = player("device-c");
    // Two seats make a two-player match and four seats a four-player one, bots included. Ann is
    // first in m1 and m2, Bob in m3.
    recordResult("m1", {{ann.id, 1}, {bob.id, 2}});
    recordResult("m2", {{bob.id, 3}, {ann.id, 1}, {cai.id, 2}, {"BOT_1", 4}});
    recordResult("m3", {{bob.id, 1}, {ann.id, 2}});
    // Placed first, then the board froze: the others' fees came back, so nobody won it.
    recordResult("m4", {{cai.id, 1}, {ann.id, 0, true}, {bob.id, 0, true}, {"BOT_2", 0}}, true);

    // Ann's 2 are m1 and m2, and Bob's 1 is m3. Cai stays at 0 although m4 has him in first place,
    // because that match was drawn.
    EXPECT_EQ(wins(ann, ann), 2);
    EXPECT_EQ(wins(ann, bob), 1) << "another player's wins are as public as his window shows them";
    EXPECT_EQ(wins(ann, cai), 0);
    // Without a player_id the statistics are those of the ticket's owner.
    const auto own = call(ann, "statistics/get");
    EXPECT_EQ(own.json.value("player_id", ""), ann.id);
    EXPECT_EQ(own.json["statistics"].value("MaxWin", -1), 2);
    EXPECT_EQ(call(ann, "statistics/get", "player_id=ABCDEF0123456789").json.value("message", ""), "No such player");

    const auto seen = call(bob, "user-data/get", "player_id=" + ann.id).json["data"];
    // The same two wins split by table size: m1 counts as a two-player win, m2 as a four-player
    // one. User data holds them as text, hence "1" and not 1.
    EXPECT_EQ(seen.value("TwoPlayerWins", ""), "1");
    EXPECT_EQ(seen.value("FourPlayerWins", ""), "1");
    EXPECT_EQ(call(cai, "user-data/get").json["data"].value("FourPlayerWins", ""), "0");

    // A huge value, a believable one and an unknown name get the same answer, so the refusal does
    // not depend on what was sent.
    for (const char* form : {"name=MaxWin&value=1000000", "name=MaxWin&value=1", "name=Other&value=1"}) {
        const auto refused = call(ann, "statistics/update", form);
        EXPECT_EQ(refused.json.value("status", ""), "False") << form;
        EXPECT_EQ(refused.json.value("message", ""), "Statistics are kept by the server") << form;
    }
    // The second update mixes an entry the player may write with one the server keeps. The whole
    // update is refused, so PlayerName must not appear in the data read afterwards.
    for (const char* data : {R"({"TwoPlayerWins":"999"})", R"({"PlayerName":"Ann","FourPlayerWins":"5"})"}) {
        const auto refused = setData(ann, data);
        EXPECT_EQ(refused.json.value("message", ""), "Statistics are kept by the server") << data;
    }
    const auto after = call(ann, "user-data/get").json["data"];
    EXPECT_FALSE(after.contains("PlayerName")) << "a refused update stores nothing of it";
    EXPECT_EQ(after.value("TwoPlayerWins", ""), "1");
    EXPECT_EQ(wins(bob, ann), 2);
}

// The menu's statistics and the record count the recorded matches of the account's player,
// played for coins or not; a match called off is no match played.
TEST_F(GameBackendServiceTest, AnAccountsRecordAndStatisticsAnswerItsPlayersRecordedMatches) {
    // The account and the game-backend player are made separately. Only the link-account call
    // below ties them together, and without it the account's statistics would find no matches.
    const auto account = newPlayer("dee");
    const auto dee = player("device-d"), eli = player("device-e");
    ASSERT_EQ(call(dee, "link-account", "account_token=" + account.field("token")).json.value("status", ""), "True");
    // The linked player wins m1 with two seats and m3 with four, comes second in m2, and has no
    // place in m4.
    recordResult("m1", {{dee.id, 1}, {eli.id, 2}});
    recordResult("m2", {{eli.id, 1}, {dee.id, 2}, {"BOT_1", 3}, {"BOT_2", 4}});
    recordResult("m3", {{dee.id, 1}, {"BOT_3", 2}, {eli.id, 3}, {"BOT_4", 4}});
    recordResult("m4", {{dee.id, 0, true}, {eli.id, 0, true}});
    {
        // The block ends the life of this store and its records before the service is asked for
        // the statistics.
        server::Store store(operatorOptions());
        server::MatchRecords records(store);
        // m4 is also given a start and an end here, and it still must not raise the number of
        // matches played.
        records.recordStart({"m4", "room-m4", "ClassicTwoPlayer10", "1", false, 0, 2, {dee.id, eli.id}});
        records.recordEnd("m4", true, {});
    }

    const auto code = account.field("my_referral_code");
    const auto stats = get("/api/client_details.php?my_referral_code=" + code, account.field("token"));
    // m1, m2 and m3 count as played; m4 does not.
    EXPECT_EQ(testing_support::flatValue(stats.body, "game_played_count"), "3");
    EXPECT_EQ(testing_support::flatValue(stats.body, "two_player_count"), "1");
    // These two counts are wins, not matches: the player sat in two four-player matches, m2 and
    // m3, and won only m3.
    EXPECT_EQ(testing_support::flatValue(stats.body, "four_player_count"), "1");
    const auto record = get("/public/api/client_details/my_referral_code=" + code, account.field("token"));
    // m1 and m3 together, the sum of the two counts above.
    EXPECT_EQ(record.field("games_won"), "2");
    EXPECT_EQ(record.field("cash_won"), "0") << "free matches pay nothing";

    // An account with no linked player is answered with a zero count and not with an error.
    const auto unlinked = newPlayer("fay");
    const auto none =
        get("/api/client_details.php?my_referral_code=" + unlinked.field("my_referral_code"), unlinked.field("token"));
    EXPECT_EQ(testing_support::flatValue(none.body, "two_player_count"), "0");
}

}  // namespace

// What the menu's screens ask of the server beside the account: the about page's text and
// the other games, both as the operator set them, and the rewarded video's coins.
#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.hpp"
#include "server/store/OtherGames.hpp"
#include "server/store/Settings.hpp"

using testing_support::BackendFixture;
using testing_support::flatValue;
using testing_support::Reply;

namespace {

// Both helpers work on the running server: setting() writes through a store of its own and
// watched() posts as a player, so a test can change a value between two requests without a
// restart.
class BackendMenuPagesTest : public BackendFixture {
protected:
    // The store lives only for this call. A failed ASSERT_TRUE leaves this helper alone, not the
    // test that called it, which goes on with the old value.
    void setting(const std::string& key, const std::string& value) {
        server::Store store(operatorOptions());
        ASSERT_TRUE(server::Settings(store).set(key, value)) << key << " = " << value;
    }
    // An empty token stands for the player's own, so this helper cannot send a request without
    // one; a test of that has to call post() itself.
    Reply watched(const Reply& player, const std::string& token = "") {
        return post("/public/api/video-reward", "user_id=" + player.field("uid"),
                    token.empty() ? player.field("token") : token);
    }
};

TEST_F(BackendMenuPagesTest, TheAboutTextAndTheGamesAreTheOperatorsAndEmptyUntilSet) {
    // Nothing has been set yet, so these two checks must come before the writes below. An unset
    // text gives an empty array, not null or an empty string.
    EXPECT_EQ(get("/public/api/about-us").json["result"], nlohmann::json::array());
    EXPECT_EQ(get("/public/api/game-list").json["result"], nlohmann::json::array());

    setting("about_us", "Ludo for coins, \"fair\" and quick.\nMade by us.");
    {
        // The block ends the operator's store, and the games object that uses it, before the
        // server is asked again.
        server::Store store(operatorOptions());
        server::OtherGames games(store);
        ASSERT_TRUE(games.add("Carrom Court", "https://example.test/carrom.png"));
        ASSERT_TRUE(games.add("Snakes", ""));
        // add() hands back what remove() needs. The second remove() of the same game must report
        // false, and the list below must then hold two games, not three.
        const auto removed = games.add("Gone", "");
        ASSERT_TRUE(removed);
        EXPECT_TRUE(games.remove(*removed));
        EXPECT_FALSE(games.remove(*removed));
    }
    const auto about = get("/public/api/about-us");
    ASSERT_EQ(about.json["result"].size(), 1u) << about.body;
    EXPECT_EQ(about.json["result"][0]["about_us"], "Ludo for coins, \"fair\" and quick.\nMade by us.");
    const auto list = get("/public/api/game-list").json["result"];
    // Stops the test here if the count is wrong, since indexing past the end of a const JSON array
    // is undefined.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["game_name"], "Carrom Court");
    EXPECT_EQ(list[0]["game_image"], "https://example.test/carrom.png");
    EXPECT_EQ(list[1]["game_name"], "Snakes");
    EXPECT_EQ(list[1]["game_image"], "");
}

TEST(OtherGamesAndSettings, RefuseWhatTheGameCannotShow) {
    // Each row has one bad half. An empty image is acceptable, as "Snakes" shows above, so the
    // first three rows fail by their name and the rest by their address.
    const std::pair<std::string, std::string> refusedGames[] = {
        {"", ""},
        {"Tab\there", ""},
        {std::string(server::OtherGames::kMaxNameBytes + 1, 'x'), ""},
        {"Fine", "javascript:alert(1)"},
        {"Fine", "ftp://example.test/a.png"},
        {"Fine", "https://"},
        {"Fine", "https://example.test/a b.png"},
    };
    for (const auto& [name, url] : refusedGames) {
        EXPECT_FALSE(server::OtherGames::validName(name) && server::OtherGames::validImageUrl(url)) << name << url;
    }
    struct Case {
        const char* key;
        std::string value;
        bool allowed;
    };
    // Zero is refused as a reward but allowed as a number per day. The over-long text is one byte
    // past the limit, and a line break passes where another control character does not.
    const Case cases[] = {
        {"about_us", "Two lines\nof text", true},
        {"about_us", "", false},
        {"about_us", "bell\a", false},
        {"about_us", std::string(server::Settings::kMaxAboutBytes + 1, 'a'), false},
        {"video_reward", "300", true},
        {"video_reward", "0", false},
        {"video_reward", "2.5", false},
        {"video_reward", "100001", false},
        {"video_rewards_per_day", "0", true},
        {"video_rewards_per_day", "51", false},
        {"video_rewards_per_day", "-1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(server::Settings::allowed(c.key, c.value), c.allowed) << c.key << c.value;
}

TEST_F(BackendMenuPagesTest, AVideoPaysTheServersRewardAFewTimesInADay) {
    const auto player = newPlayer("watcher");
    setting("video_reward", "300");
    setting("video_rewards_per_day", "2");

    const auto first = watched(player);
    EXPECT_EQ(flatValue(first.body, "message"), "Reward Added Successfully") << first.body;
    EXPECT_EQ(first.field("amount"), "300");
    // 300 after a reward of 300 also shows that a new player starts with no coins.
    EXPECT_EQ(first.field("coins"), "300");
    now += 60;
    EXPECT_EQ(watched(player).field("coins"), "600");
    now += 60;
    const auto third = watched(player);
    EXPECT_EQ(third.field("status"), "False");
    EXPECT_EQ(flatValue(third.body, "message"), "No more video rewards today");

    // A day after the first, one more may be paid.
    now += server::Ledger::kRewardWindowSeconds - 120 + 1;
    // With the first reward at 0 and the second at 60, the clock now stands one second past the
    // window. Only the first has dropped out, so one place is free: 600 + 300 = 900. The reward at
    // 60 and this one then fill the limit of two, and the next try is refused.
    EXPECT_EQ(watched(player).field("coins"), "900");
    EXPECT_EQ(watched(player).field("status"), "False");

    const auto other = newPlayer("freeloader");
    // A valid token of the wrong player gives 403, while no token at all gives 401.
    EXPECT_EQ(watched(player, other.field("token")).status, 403) << "nobody is paid for another's video";
    EXPECT_EQ(post("/public/api/video-reward", "user_id=" + player.field("uid")).status, 401);
    EXPECT_EQ(differences(), 0u);
}

}  // namespace

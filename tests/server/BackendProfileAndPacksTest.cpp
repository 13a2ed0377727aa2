/*
 * Exercises pack purchases and profile updates as a client would, checking each reply and then
 * what the server kept. newPlayer returns a reply whose uid, token and referral code feed the
 * later requests through the buy, saveProfile and record helpers. Steps within a test build on one
 * another: the balance left by one purchase and the profile left by one save are the starting
 * point of the next, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.hpp"
#include "platform/money/MinorUnits.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"

using testing_support::BackendFixture;
using testing_support::flatValue;
using testing_support::Reply;

namespace {

class BackendProfileAndPacksTest : public BackendFixture {
protected:
    // The user id and the token come from the same player, so this asks as the account's owner. A
    // request with a mismatched pair has to be posted by hand, as the end of the first test does.
    Reply buy(const Reply& player, const std::string& kind, const std::string& pack) {
        return post("/public/api/buy-pack",
                    "user_id=" + player.field("uid") + "&pack_type=" + kind + "&pack_id=" + pack,
                    player.field("token"));
    }
    // `fields` is appended as it stands, so it must begin with "&" and already be percent-encoded.
    // Without a token the player's own is used; with another player's token, user_id still names
    // `player`, which is how a stranger's request is made.
    Reply saveProfile(const Reply& player, const std::string& fields, const std::string& token = "") {
        return post("/public/api/update-profile", "user_id=" + player.field("uid") + fields,
                    token.empty() ? player.field("token") : token);
    }
    // Reads the record anew, so a test compares what was stored and not just what the last reply
    // said.
    Reply record(const Reply& player) {
        return get("/public/api/client_details/my_referral_code=" + player.field("my_referral_code"),
                   player.field("token"));
    }
};

TEST_F(BackendProfileAndPacksTest, APackIsPaidOnceAtTheServersPriceAndAShortBalanceIsRefused) {
    const auto player = newPlayer("packbuyer");
    // Enough for exactly two packs at 1000 coins: the balance goes 2000, 1000, 0 over the test.
    credit("packbuyer", "2000");

    const auto bought = buy(player, "chat", "0");
    EXPECT_EQ(flatValue(bought.body, "message"), "Pack Bought Successfully") << bought.body;
    EXPECT_EQ(flatValue(bought.body, "status"), "True");
    EXPECT_EQ(bought.field("amount"), "1000");
    EXPECT_EQ(bought.field("coins"), "1000");

    // Asked again (an answer lost on its way): owned, and nothing more is taken.
    const auto again = buy(player, "chat", "0");
    EXPECT_EQ(again.field("status"), "True");
    EXPECT_EQ(again.field("message"), "Pack already owned");
    EXPECT_EQ(again.field("coins"), "1000");

    const auto shortOfCoins = buy(player, "emoji", "1");  // 5 000 coins
    EXPECT_EQ(shortOfCoins.field("status"), "False");
    EXPECT_EQ(flatValue(shortOfCoins.body, "message"), "Not enough coins for this pack");
    // Read back from the record to show that the refused purchase took nothing.
    EXPECT_EQ(record(player).field("coins"), "1000");

    // A price equal to the whole balance is accepted: 1000 - 1000 = 0.
    EXPECT_EQ(buy(player, "emoji", "0").field("coins"), "0");
    // The balance is 0 by now, yet the answer is about the pack and not about coins. An unknown
    // kind, a negative number and a number with a letter after it are all refused alike.
    for (const auto& [kind, pack] :
         {std::pair{"chat", "6"}, {"emoji", "5"}, {"hats", "0"}, {"chat", "-1"}, {"chat", "1x"}}) {
        EXPECT_EQ(buy(player, kind, pack).field("message"), "No such pack") << kind << " " << pack;
    }
    const auto other = newPlayer("packother");
    // The form names one player and the token belongs to another, which gives HTTP status 403
    // instead of a "False" in the body.
    EXPECT_EQ(post("/public/api/buy-pack", "user_id=" + player.field("uid") + "&pack_type=chat&pack_id=1",
                   other.field("token"))
                  .status,
              403);
    EXPECT_EQ(differences(), 0u);
}

TEST_F(BackendProfileAndPacksTest, TheProfileNameAndAvatarAreKeptOnTheServer) {
    const auto list = get("/public/api/avatars");
    // Ids count from 0 while pictures and names count from 1, so id 5 goes with avatar_06 and
    // "Avatar 6". Twenty-two entries counted this way end at id 21, which makes the 22 tried
    // further down the first one out of range.
    ASSERT_EQ(list.json["result_push"].size(), 22u);
    EXPECT_EQ(list.json["result_push"][5]["id"], "5");
    EXPECT_EQ(list.json["result_push"][5]["image_path"], "avatar_06");
    EXPECT_EQ(list.json["result_push"][5]["name"], "Avatar 6");

    const auto player = newPlayer("profiler");
    // Until a player has chosen an avatar, the path is the text "0" and not a picture's name.
    EXPECT_EQ(get("/public/api/fetch-avatar/user_id=" + player.field("uid"), player.field("token")).field("image_path"),
              "0");
    // %20 is a space: the ones around the name are trimmed off and the one inside it stays.
    const auto saved = saveProfile(player, "&fullname=%20Star%20Player%20&gender=1&avatar_id=5");
    EXPECT_EQ(flatValue(saved.body, "message"), "Profile Updated Successfull") << saved.body;
    EXPECT_EQ(flatValue(saved.body, "status"), "True");

    const auto mine = record(player);
    EXPECT_EQ(mine.field("display_name"), "Star Player");
    EXPECT_EQ(mine.field("avatar_id"), "5");
    EXPECT_EQ(mine.field("gender"), "1");
    EXPECT_EQ(mine.field("fullname"), "profiler Full");  // the sign-up's name stays
    // newPlayer signs a player up with "secret" followed by the name as password, and this login
    // relies on that.
    const auto login = post("/public/api/login", "username=profiler&password=secretprofiler");
    EXPECT_EQ(login.field("display_name"), "Star Player");
    EXPECT_EQ(login.field("avatar_id"), "5");
    EXPECT_EQ(get("/public/api/fetch-avatar/user_id=" + player.field("uid"), player.field("token")).field("image_path"),
              "avatar_06");

    const auto other = newPlayer("profother");
    // Only the last row brings a token; the others go out with the player's own. Two spaces trim
    // down to a blank name, 25 letters are one too many, and a tab (%09) inside a name gets the
    // same answer as a name that is too long.
    const struct {
        std::string fields;
        std::string token;
        std::string message;
    } refused[] = {
        {"&fullname=%20%20", "", "Name Can't be Blank"},
        {"&fullname=" + std::string(25, 'n'), "", "A name has at most 24 letters"},
        {"&fullname=Tab%09Name", "", "A name has at most 24 letters"},
        {"&fullname=Ok&gender=2", "", "Invalid gender"},
        {"&fullname=Ok&avatar_id=22", "", "No such avatar"},
        {"&fullname=Ok&avatar_id=x", "", "No such avatar"},
        {"&fullname=Ok", other.field("token"), "Not your account"},
    };
    for (const auto& r : refused) {
        const auto reply = saveProfile(player, r.fields, r.token);
        EXPECT_EQ(reply.field("status"), "False") << r.fields;
        EXPECT_EQ(reply.field("message"), r.message) << r.fields;
    }
    // Several refused forms carried the valid name "Ok" next to a bad field, so a save that stored
    // fields one by one before checking them all would show here.
    EXPECT_EQ(record(player).field("display_name"), "Star Player");
    EXPECT_EQ(saveProfile(player, "&fullname=Again").field("status"), "True");
    EXPECT_EQ(record(player).field("gender"), "1") << "a form without a gender keeps the one kept";
    // Twenty-four letters of any script fit.
    EXPECT_EQ(saveProfile(
                  player, "&fullname=" +
                              [] {
                                  std::string s;
                                  for (int i = 0; i < 24; ++i) s += "%C3%A9";
                                  return s;
                              }())
                  .field("status"),
              "True");
    EXPECT_EQ(get("/public/api/fetch-avatar/user_id=" + player.field("uid"), other.field("token")).status, 403);
}

}  // namespace

/*
 * Checks the coins a player gets without paying: referral, video, daily and wheel rewards, each
 * claimed over HTTP and then read back from the balances, where they land in the bonus. The limits
 * on claiming depend on time, so the tests move the fixture's clock forward by hand between
 * claims. Wheel settings are changed through a Store opened beside the backend, and the next spin
 * follows them.
 */
#include <gtest/gtest.h>

#include "WalletFixture.hpp"

using testing_support::WalletFixture;

namespace {

using WalletRewardsTest = WalletFixture;

TEST_F(WalletRewardsTest, AReferralCodeWorksOnceNeverForItsOwnerAndOnlyInTheFirstWeek) {
    const auto ann = player("ann");
    const auto bob = player("bob");
    const auto claim = [&](const testing_support::Player& p, const std::string& code) {
        return post("/public/api/referral-code", "user_id=" + p.uid + "&refer_code=" + code, p.token);
    };
    // Failed claims do not use up bob's one chance: after his own code and an unknown one, ann's
    // is still accepted.
    EXPECT_EQ(claim(bob, bob.code).field("message"), "You cannot use your own referral code");
    EXPECT_EQ(claim(bob, "NOSUCHCD").field("message"), "Invalid referral code");
    const auto claimed = claim(bob, ann.code);
    EXPECT_EQ(testing_support::flatValue(claimed.body, "status"), "True");
    // Both sides gain 250 bonus, the one who used the code and the one who owns it.
    EXPECT_EQ(balances(bob), "0 0 250 = 250");
    EXPECT_EQ(balances(ann), "0 0 250 = 250");
    EXPECT_EQ(claim(bob, ann.code).field("message"), "You have already used a referral code");
    EXPECT_EQ(balances(ann), "0 0 250 = 250");

    const auto friends = post("/public/api/referred-friends", "user_id=" + ann.uid, ann.token);
    EXPECT_EQ(testing_support::flatValue(friends.body, "message"), "Referred History");
    ASSERT_EQ(friends.json["joined"].size(), 1u);
    EXPECT_EQ(friends.json["joined"][0]["fullname"], "bob");
    EXPECT_EQ(friends.json["joined"][0]["mobile"], "***");  // never another player's number
    EXPECT_EQ(testing_support::flatValue(post("/public/api/referred-friends", "user_id=" + bob.uid, bob.token).body,
                                         "message"),
              "Data not found");

    now += 7 * 24 * 3600 + 1;
    const auto late = player("cal");
    // Cal joined after the first jump, so only this one ages the account: 604801 seconds, one more
    // than the 604800 of 7 days.
    now += 7 * 24 * 3600 + 1;
    EXPECT_EQ(claim(late, ann.code).field("message"), "Referral codes can only be used in the first 7 days");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletRewardsTest, TheVideoRewardIsBonusWhichMayBeStakedButNeverWithdrawn) {
    const auto ann = player("ann");
    EXPECT_EQ(post("/public/api/video-reward", "user_id=" + ann.uid, ann.token).field("status"), "True");
    EXPECT_EQ(balances(ann), "0 0 250 = 250");
    // The payout account and a fresh code are in place, so neither can be the reason the
    // withdrawal is refused.
    post("/public/api/update-paytm", "user_id=" + ann.uid + "&paytm=9876543210", ann.token);
    post("/public/api/send-otp", "user_id=" + ann.uid, ann.token);
    // 100 is less than the 250 held, but all of it is bonus; only winnings can be withdrawn, and
    // they stand at 0.
    EXPECT_EQ(post("/public/api/withdraw", "user_id=" + ann.uid + "&amount=100&otp=" + codeInOutbox(ann), ann.token)
                  .field("message"),
              "Amount should be less or equal to earned coins");
    EXPECT_EQ(balances(ann), "0 0 250 = 250");
}

TEST_F(WalletRewardsTest, TheDailyRewardIsOncePerCalendarDayOfThePlayersTimeZone) {
    const auto ann = player("ann");
    // The offset is in minutes east of UTC, so 330 is UTC+05:30.
    const auto claim = [&](const char* offset) {
        return post("/public/api/daily-reward", std::string("user_id=") + ann.uid + "&utc_offset=" + offset, ann.token);
    };
    // 1'800'000'000 is 08:00 UTC: in UTC+05:30 it is 13:30 of the same day.
    const auto first = claim("330");
    EXPECT_EQ(first.field("message"), "Daily Reward Added Successfully");
    EXPECT_EQ(first.field("day"), "1");
    EXPECT_EQ(first.field("bonus"), "50");
    EXPECT_EQ(claim("330").field("message"), "Daily reward already claimed today");
    // Eleven hours on it is past midnight there: the next day's reward.
    now += 11 * 3600;
    // 08:00 plus eleven hours is 19:00 UTC, which is 00:30 of the next day at UTC+05:30.
    const auto second = claim("330");
    EXPECT_EQ(second.field("day"), "2");
    EXPECT_EQ(second.field("amount"), "500");
    // Moving the clock back by a time zone claims nothing more.
    EXPECT_EQ(claim("-720").field("message"), "Daily reward already claimed today");
    // 900 minutes is UTC+15, beyond any zone in use; 19:00 UTC would be 10:00 there, on the date
    // already claimed.
    EXPECT_EQ(claim("900").field("status"), "False");
    const auto status = post("/public/api/rewards", "user_id=" + ann.uid + "&utc_offset=330", ann.token);
    EXPECT_EQ(status.field("daily_claimed_today"), "True");
    // Two days are claimed, so the day told is the next one to come.
    EXPECT_EQ(status.field("daily_day"), "3");
    EXPECT_EQ(status.json["daily_rewards"].size(), 7u);
    // The first day's 50 and the second day's 500; the refused claims added nothing.
    EXPECT_EQ(balances(ann), "0 0 550 = 550");
}

TEST_F(WalletRewardsTest, TheWheelDrawsOnTheServerByItsOwnTimerAndAnEmptySectorIsARefusal) {
    const auto ann = player("ann");
    {
        server::Store store(operatorOptions());
        server::Settings settings(store);
        // Each sector is coins:weight. With 0 coins in both, the outcome is certain whichever one
        // is drawn.
        ASSERT_TRUE(settings.set("wheel_sectors", "0:1 0:1"));
        ASSERT_TRUE(settings.set("wheel_free_spin_seconds", "3600"));
    }
    const auto spin = [&] { return post("/public/api/wheel-spin", "user_id=" + ann.uid, ann.token); };
    const auto nothing = spin();
    EXPECT_EQ(nothing.field("status"), "False");
    EXPECT_EQ(nothing.field("message"), "No reward this time");
    // The drawn sector is told even when it pays nothing.
    EXPECT_NE(nothing.field("sector"), "<absent>");
    // The spin is used even so.
    EXPECT_EQ(spin().field("message"), "The next free spin is not ready");
    {
        server::Store store(operatorOptions());
        EXPECT_FALSE(server::Settings(store).set("wheel_sectors", "75:1 0:0"));  // a weight gives a chance
    }
    {
        server::Store store(operatorOptions());
        // The weights differ but both sectors pay 75, so the amount can be checked without knowing
        // the draw.
        ASSERT_TRUE(server::Settings(store).set("wheel_sectors", "75:1 75:3"));
    }
    // Exactly the free spin's interval: the spin is ready at 3600 seconds, not one second later.
    now += 3600;
    const auto won = spin();
    EXPECT_EQ(won.field("message"), "Wheel Reward Added Successfully");
    EXPECT_EQ(won.field("amount"), "75");
    // The clock has not moved since the spin, so the whole interval is left.
    EXPECT_EQ(won.field("next_free_spin"), "3600");
    EXPECT_EQ(balances(ann), "0 0 75 = 75");
    const auto sectors = post("/public/api/rewards", "user_id=" + ann.uid + "&utc_offset=0", ann.token);
    EXPECT_EQ(sectors.json["wheel_sectors"].size(), 2u);
    EXPECT_EQ(sectors.field("next_free_spin"), "3600");
    EXPECT_EQ(differences(), 0u);
}

}  // namespace

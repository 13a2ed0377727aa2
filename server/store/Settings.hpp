#pragma once
// Small operator settings: the computer players' level, whether their dice lean, whether they
// may fill rooms and how long a room waits for people before they may, the current app
// version, the about page's text and the rewarded video's coins.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/rules/ComputerLevel.hpp"
#include "server/store/Store.hpp"

namespace server {

class Settings {
public:
    static constexpr std::size_t kMaxAboutBytes = 2000;
    // A watched video pays this many coins, at most this many times in a day.
    static constexpr std::int64_t kDefaultVideoRewardCoins = 250;
    static constexpr int kDefaultVideoRewardsPerDay = 5;
    static constexpr int kMostVideoRewardsPerDay = 50;
    static constexpr std::int64_t kDefaultComputerWaitSeconds = 1800;
    static constexpr std::int64_t kMostComputerWaitSeconds = 86400;
    // The wallet's: the least a withdrawal may be (whole coins), the referral reward each side
    // gets, a real payment gateway's base URL (none: the sandbox pages of this server), the
    // site's pages, the seven days of the daily reward, the wheel's sectors ("coins:weight"
    // each) and the wait between its free spins.
    static constexpr std::int64_t kDefaultMinimumWithdrawalCoins = 100;
    static constexpr std::int64_t kDefaultReferralRewardCoins = 250;
    static constexpr std::size_t kMaxPageBytes = 20000;
    static constexpr std::string_view kDefaultDailyRewards = "50 500 600 700 800 900 10000";
    static constexpr std::string_view kDefaultWheelSectors = "50:30 100:20 0:15 200:10 50:30 500:5 0:15 1000:2";
    static constexpr std::int64_t kDefaultWheelFreeSpinSeconds = std::int64_t{8} * 3600;

    explicit Settings(Store& store) : store_(store) {}
    std::string get(std::string_view key, std::string_view fallback = "");
    // Only known keys with values the game understands; false when refused.
    bool set(std::string_view key, std::string_view value);

    // difficulty: a computer level (Easy, Normal, Hard, Expert); computer_dice_lean: On or Off;
    // botswinning: On or Off; version: the current app version text;
    // about_us: a text of at most kMaxAboutBytes (line breaks allowed, no other control
    // characters); video_reward: a positive whole number of coins up to 100,000;
    // video_rewards_per_day: 0 (none) to kMostVideoRewardsPerDay; computer_wait_seconds: whole
    // seconds from 0 to kMostComputerWaitSeconds.
    static bool allowed(std::string_view key, std::string_view value);

    // What the rooms play by: "botswinning" On lets computers fill a room after it has waited
    // computer_wait_seconds for people; they play at the level "difficulty" names (Normal when
    // it names none), and their dice lean to 4-6 only when "computer_dice_lean" is On.
    struct ComputerPlayers {
        bool fillRooms = false;
        match::rules::ComputerLevel level = match::rules::ComputerLevel::Normal;
        bool diceLean = false;
        std::int64_t waitSeconds = kDefaultComputerWaitSeconds;
    };
    ComputerPlayers computerPlayers();

    // The video reward in minor units, and how many a player is paid in a day.
    std::int64_t videoReward();
    int videoRewardsPerDay();

    // In minor units.
    std::int64_t minimumWithdrawal();
    std::int64_t referralReward();
    std::string paymentGatewayUrl();  // empty: the sandbox
    // What a real gateway signs its confirmations with (32-128 printable characters); never listed.
    std::string paymentGatewaySecret();
    struct WheelSector {
        std::int64_t amount;  // minor units; 0 gives nothing
        std::int64_t weight;
    };
    std::vector<std::int64_t> dailyRewards();  // seven, in minor units
    std::vector<WheelSector> wheelSectors();
    std::int64_t wheelFreeSpinSeconds();

private:
    // A stored whole number `set` allowed, or the fallback.
    std::int64_t wholeSetting(std::string_view key, std::int64_t fallback);

    Store& store_;
};

}  // namespace server

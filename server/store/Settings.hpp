#pragma once
// Small operator settings: the computer players' difficulty, whether they may win, the
// current app version, the about page's text and the rewarded video's coins.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/store/Store.hpp"

namespace server {

class Settings {
public:
    static constexpr std::size_t kMaxAboutBytes = 2000;
    // A watched video pays this many coins, at most this many times in a day.
    static constexpr std::int64_t kDefaultVideoRewardCoins = 250;
    static constexpr int kDefaultVideoRewardsPerDay = 5;
    static constexpr int kMostVideoRewardsPerDay = 50;

    explicit Settings(Store& store) : store_(store) {}
    std::string get(std::string_view key, std::string_view fallback = "");
    // Only known keys with values the game understands; false when refused.
    bool set(std::string_view key, std::string_view value);

    // difficulty: Easy or Hard; botswinning: On or Off; version: the current app version text;
    // about_us: a text of at most kMaxAboutBytes (line breaks allowed, no other control
    // characters); video_reward: a positive whole number of coins up to 100,000;
    // video_rewards_per_day: 0 (none) to kMostVideoRewardsPerDay.
    static bool allowed(std::string_view key, std::string_view value);

    // The video reward in minor units, and how many a player is paid in a day.
    std::int64_t videoReward();
    int videoRewardsPerDay();

private:
    Store& store_;
};

}  // namespace server

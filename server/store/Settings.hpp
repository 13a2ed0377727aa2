#pragma once
// Small operator settings: the computer players' difficulty, whether they may fill rooms and
// how long a room waits for people before they may, the current app version, the about
// page's text and the rewarded video's coins.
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
    static constexpr std::int64_t kDefaultComputerWaitSeconds = 1800;
    static constexpr std::int64_t kMostComputerWaitSeconds = 86400;

    explicit Settings(Store& store) : store_(store) {}
    std::string get(std::string_view key, std::string_view fallback = "");
    // Only known keys with values the game understands; false when refused.
    bool set(std::string_view key, std::string_view value);

    // difficulty: Easy or Hard; botswinning: On or Off; version: the current app version text;
    // about_us: a text of at most kMaxAboutBytes (line breaks allowed, no other control
    // characters); video_reward: a positive whole number of coins up to 100,000;
    // video_rewards_per_day: 0 (none) to kMostVideoRewardsPerDay; computer_wait_seconds: whole
    // seconds from 0 to kMostComputerWaitSeconds.
    static bool allowed(std::string_view key, std::string_view value);

    // What the rooms play by: "botswinning" On lets computers fill a room, a "difficulty" of
    // "hard" in any case (as the phones read it) leans their dice, after a room has waited
    // computer_wait_seconds for people.
    struct ComputerPlayers {
        bool fillRooms = false;
        bool hard = false;
        std::int64_t waitSeconds = kDefaultComputerWaitSeconds;
    };
    ComputerPlayers computerPlayers();

    // The video reward in minor units, and how many a player is paid in a day.
    std::int64_t videoReward();
    int videoRewardsPerDay();

private:
    Store& store_;
};

}  // namespace server

#pragma once
// Fixed game settings, texts and the chat and emoji tables. Compile-time only, so every
// layer can include it without pulling anything in but the amount type.
#include <array>
#include <string_view>

#include "platform/money/Money.hpp"

namespace match {

struct StaticStrings {
    // Timings, in seconds.
    static constexpr float WaitTimeUntilStartWithBots = 1.f;
    static constexpr float serviceDisconnectTimeoutLong = 300.f;
    static constexpr float serviceDisconnectTimeoutOneMinute = 60.f;

    static constexpr bool isFourPlayerModeEnabled = true;

    // Coins.
    static constexpr platform::Money initCoinsCountGuest = platform::Money::coins(20);
    static constexpr platform::Money initCoinsCountFacebook = platform::Money::coins(20000);
    static constexpr platform::Money CoinsForLinkToFacebook = platform::Money::coins(15000);
    static constexpr platform::Money rewardForVideoAd = platform::Money::coins(250);
    static constexpr platform::Money rewardCoinsForFriendInvite = platform::Money::coins(250);
    static constexpr platform::Money rewardCoinsForShareViaFacebook = platform::Money::coins(50);
    static constexpr bool hideCoinsTabInShop = false;

    // Texts shown or shared.
    static constexpr std::string_view SharePrivateLinkMessage = "Join me in Ludo Game. My PRIVATE ROOM CODE is:";
    static constexpr std::string_view ShareScreenShotText =
        "I finished game in Pebblecourt. It's my score :-) Join me and download Ludo Game:";
    static constexpr std::string_view notificationTitle = "Pebblecourt";
    static constexpr std::string_view notificationMessage = "Get your FREE fortune spin!";
    static constexpr std::string_view IWantPlayAgain = "I want to play again!";
    static constexpr std::string_view cantPlayRightNow = "Can't play right now";

    // Preference keys.
    static constexpr std::string_view SoundsKey = "EnableSounds";
    static constexpr std::string_view VibrationsKey = "EnableVibrations";
    static constexpr std::string_view NotificationsKey = "EnableNotifications";
    static constexpr std::string_view FriendsRequestesKey = "EnableFriendsRequestes";
    static constexpr std::string_view PrivateRoomKey = "EnablePrivateRoomRequestes";
    static constexpr std::string_view SaveGameString = "SaveGames";
    // 1 while the match about to be played pays its winner (a table match), else 0.
    static constexpr std::string_view FinishingKey = "Finishing";

    // The free chat texts.
    static constexpr std::array<std::string_view, 18> chatMessages{
        "Please don't kill",
        "Play Fast",
        "I will eat you",
        "You are good",
        "Well played",
        "Today is your day",
        "Hehehe",
        "Unlucky",
        "Thanks",
        "Yeah",
        "Remove Blockade",
        "Good Game",
        "Oops",
        "Today is my day",
        "All the best",
        "Hi",
        "Hello",
        "Nice move",
    };

    // The chat packs of the shop: name, price and six texts each, by pack index.
    static constexpr std::array<std::string_view, 6> chatNames{"Motivate", "Emoticons", "Cheers",
                                                               "Gags",     "Laughing",  "Talking"};
    static constexpr std::array<platform::Money, 6> chatPrices{
        platform::Money::coins(1000),  platform::Money::coins(5000),   platform::Money::coins(10000),
        platform::Money::coins(50000), platform::Money::coins(100000), platform::Money::coins(250000)};
    static constexpr std::array<std::array<std::string_view, 6>, 6> chatMessagesExtended{{
        {"Never give up", "You can do it", "I know you have it in you!", "You play like a pro!", "You can win now!",
         "You're great!"},
        {":)", ":(", ":o", ";D", ":P", ":|"},
        {"Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever", "That was amazing"},
        {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"},
        {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"},
        {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"},
    }};

    // Prices of the emoji packs beyond the free first one: entry i buys emoji pack i + 1.
    static constexpr std::array<platform::Money, 5> emojisPrices{
        platform::Money::coins(1000), platform::Money::coins(5000), platform::Money::coins(10000),
        platform::Money::coins(50000), platform::Money::coins(100000)};
};

}  // namespace match

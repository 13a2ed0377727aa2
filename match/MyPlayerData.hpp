#pragma once
// The in-memory record of one player's user data on the game-backend service.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Random;
}

namespace match {

class MyPlayerData {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view TitleFirstLoginKey = "TitleFirstLogin";
    static constexpr std::string_view TotalEarningsKey = "TotalEarnings";
    static constexpr std::string_view GamesPlayedKey = "GamesPlayed";
    static constexpr std::string_view TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr std::string_view FourPlayerWinsKey = "FourPlayerWins";
    static constexpr std::string_view PlayerName = "PlayerName";
    static constexpr std::string_view CoinsKey = "Coins";
    static constexpr std::string_view ChatsKey = "Chats";
    static constexpr std::string_view EmojiKey = "Emoji";
    static constexpr std::string_view AvatarIndexKey = "AvatarIndex";
    static constexpr std::string_view FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";

    MyPlayerData() = default;  // no map: the local player's record before login
    explicit MyPlayerData(Map data) : data(std::move(data)) {}

    // The record a computer seat shows in the player-info window: five drawn statistics.
    static MyPlayerData computerPlayer(platform::Random& random);

    bool hasData() const { return data.has_value(); }
    std::optional<std::string> value(std::string_view key) const;

    std::optional<Map> data;
};

}  // namespace match

#pragma once
// The in-memory record of one player's user data on the game-backend service.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "match/GameBackend.hpp"
#include "platform/money/Money.hpp"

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
    // Kept by the server from the matches the room service recorded: read, never written.
    static constexpr std::string_view TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr std::string_view FourPlayerWinsKey = "FourPlayerWins";
    static constexpr std::string_view PlayerName = "PlayerName";
    static constexpr std::string_view CoinsKey = "Coins";
    static constexpr std::string_view ChatsKey = "Chats";
    static constexpr std::string_view EmojiKey = "Emoji";
    static constexpr std::string_view AvatarIndexKey = "AvatarIndex";
    static constexpr std::string_view FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";

    MyPlayerData() = default;  // no map: the local player's record before login
    explicit MyPlayerData(Map data);

    // The record a computer seat shows in the player-info window: five drawn statistics.
    static MyPlayerData computerPlayer(platform::Random& random);
    // The user data of a new account (not its wins: the server keeps those); a Facebook account
    // starts richer and with its picture.
    static GameBackend::Values InitialUserData(bool fb);

    bool hasData() const { return data.has_value(); }
    std::optional<std::string> value(std::string_view key) const;

    // The coins live in the match state, not in this record.
    static platform::Money GetCoins();
    int GetTwoPlayerWins() const;
    int GetFourPlayerWins() const;
    // The user data holds the count; the device preference is only a fallback.
    int GetPlayedGamesCount() const;
    std::string GetAvatarIndex() const;
    std::string GetChats() const;
    // "error" when the record lacks the entry, "" when there is no record yet.
    std::string GetEmoji() const;

    // Refreshes the cached entries this record already has (no new keys) and sends every
    // pair to the game backend in one request, whether or not anything was cached.
    void UpdateUserData(const GameBackend::Values& values);

    // Bought packs are kept as a list of quoted indexes: ";'1';'12'".
    static bool ownsPack(const std::string& list, int index);
    static std::string withPack(const std::string& list, int index);

    // Requests on the local player's record (GameManager::myPlayerData).
    static void addCoinsRequest(platform::Money change);
    static void updateBoughtChats(int i);
    static void UpdateBoughtEmojis(int i);

    std::optional<Map> data;

private:
    int intEntry(std::string_view key) const;
};

}  // namespace match

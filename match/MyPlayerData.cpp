/*
 * Keeps a player's user data as text pairs, turns entries into numbers when they are read, and
 * sends changes to the backend. The entry getters go through value(), which treats a record
 * without a map and a missing key alike, and each getter then picks its own fallback. Coin changes
 * and bought packs act on the game manager's record: they build the new text first and hand it to
 * UpdateUserData, which refreshes the cache and then sends the request.
 */
#include "match/MyPlayerData.hpp"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"

namespace match {

namespace {

// The whole text has to be a number: "12a" stops before the end and gives nothing rather than 12,
// as do a leading plus, a blank or a value too large for int. A leading minus is accepted.
std::optional<int> parseDecimal(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// The quotes keep indexes apart in a text search: '1' is not found inside '12'.
std::string packToken(int index) { return platform::cat('\'', index, '\''); }

// The fortune wheel compares times as 100-ns ticks since 0001-01-01, local time.
std::int64_t localTicksNow() {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kTicksFromYearOneToUnixEpoch = 621'355'968'000'000'000;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Seconds east of UTC, daylight saving included; if the conversion fails the offset is 0 and
    // the ticks are in UTC.
    const std::int64_t offsetSeconds = localtime_r(&seconds, &local) ? local.tm_gmtoff : 0;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Nanoseconds divided by 100 are ticks; a zone one hour ahead adds 3600 * 10'000'000 =
    // 36'000'000'000 of them.
    return kTicksFromYearOneToUnixEpoch + sinceEpoch / 100 + offsetSeconds * kTicksPerSecond;
}

// GetEmoji answers "error" for a missing entry; without this the word would be saved at the head
// of the new pack list.
std::string packListOf(std::string list) { return list == "error" ? std::string{} : list; }

}  // namespace

// Even an empty map counts as loaded here: hasData() is false just for a record that was given no
// map.
MyPlayerData::MyPlayerData(Map loaded) : data(std::move(loaded)) { platform::Log::debug("MY DATA LOADED"); }

MyPlayerData MyPlayerData::computerPlayer(platform::Random& random) {
    Map m;
    m[std::string(GamesPlayedKey)] = std::to_string(random.range(500, 1000));
    m[std::string(TwoPlayerWinsKey)] = std::to_string(random.range(1, 250));
    m[std::string(FourPlayerWinsKey)] = std::to_string(random.range(1, 250));
    // The long long factor keeps the product out of int arithmetic; a draw of 12345 is stored as
    // "1234500".
    m[std::string(TotalEarningsKey)] = std::to_string(100LL * random.range(10000, 50000));
    m[std::string(CoinsKey)] = std::to_string(100LL * random.range(1, 10000));
    return MyPlayerData(std::move(m));
}

GameBackend::Values MyPlayerData::InitialUserData(bool fb) {
    GameBackend::Values v;
    v[std::string(TotalEarningsKey)] = "0";
    v[std::string(ChatsKey)] = "";
    v[std::string(EmojiKey)] = "";
    v[std::string(CoinsKey)] = (fb ? StaticStrings::initCoinsCountFacebook : StaticStrings::initCoinsCountGuest).text();
    // A guest gets no avatar entry at all, so GetAvatarIndex falls back to "0" for him.
    if (fb) v[std::string(AvatarIndexKey)] = "fb";
    v[std::string(GamesPlayedKey)] = "0";
    v[std::string(TitleFirstLoginKey)] = "1";
    v[std::string(FortuneWheelLastFreeKey)] = platform::cat(localTicksNow());
    return v;
}

std::optional<std::string> MyPlayerData::value(std::string_view key) const {
    if (!data) return std::nullopt;
    auto it = data->find(key);
    if (it == data->end()) return std::nullopt;
    return it->second;
}

// Being static, it gives this phone's balance even when asked through a computer seat's record,
// whose drawn coins are reached through value().
platform::Money MyPlayerData::GetCoins() { return GameManager::Instance().coinsCount; }

int MyPlayerData::intEntry(std::string_view key) const {
    const auto text = value(key);
    return text ? parseDecimal(*text).value_or(0) : 0;
}

int MyPlayerData::GetTwoPlayerWins() const { return intEntry(TwoPlayerWinsKey); }
int MyPlayerData::GetFourPlayerWins() const { return intEntry(FourPlayerWinsKey); }

int MyPlayerData::GetPlayedGamesCount() const {
    // A stored "0" is a valid count and is returned; the preference is asked when the entry is
    // missing or is not a number.
    if (const auto text = value(GamesPlayedKey))
        if (const auto count = parseDecimal(*text)) return *count;
    return platform::Device::current().preferences().getInt(GamesPlayedKey, 0);
}

std::string MyPlayerData::GetAvatarIndex() const { return value(AvatarIndexKey).value_or("0"); }
std::string MyPlayerData::GetChats() const { return value(ChatsKey).value_or(""); }

std::string MyPlayerData::GetEmoji() const {
    if (!data) return {};
    return value(EmojiKey).value_or("error");
}

void MyPlayerData::UpdateUserData(const GameBackend::Values& values) {
    if (data) {
        for (const auto& [key, text] : values) {
            platform::Log::debug("SAVE: " + key);
            if (auto it = data->find(key); it != data->end()) it->second = text;
        }
    }
    // The callback captures nothing, so it does not depend on this record still existing when the
    // answer comes.
    platform::Device::current().service<GameBackend>().updateUserData(
        values, true, [](bool ok, const std::string& error) {
            if (ok)
                platform::Log::debug("Data updated successfull ");
            else
                platform::Log::error("Data updated error " + error);
        });
}

bool MyPlayerData::ownsPack(const std::string& list, int index) {
    return list.find(packToken(index)) != std::string::npos;
}

// The separator goes in front, even on an empty list: adding 1 and then 12 gives ";'1';'12'". An
// index already in the list is added again, so ownsPack is the test to make beforehand.
std::string MyPlayerData::withPack(const std::string& list, int index) { return list + ";" + packToken(index); }

// The balance the player sees moves with the request: a bought pack is paid at once.
void MyPlayerData::addCoinsRequest(platform::Money change) {
    auto& gm = GameManager::Instance();
    // The sum comes first because the request carries the new balance, not the change.
    gm.coinsCount += change;
    gm.myPlayerData.UpdateUserData({{std::string(CoinsKey), gm.coinsCount.text()}});
}

void MyPlayerData::updateBoughtChats(int i) {
    auto& record = GameManager::Instance().myPlayerData;
    record.UpdateUserData({{std::string(ChatsKey), withPack(packListOf(record.GetChats()), i)}});
}

void MyPlayerData::UpdateBoughtEmojis(int i) {
    auto& record = GameManager::Instance().myPlayerData;
    record.UpdateUserData({{std::string(EmojiKey), withPack(packListOf(record.GetEmoji()), i)}});
}

}  // namespace match

/*
 * Tests the player's record, a map of strings, through its typed reads with fallbacks, its updates
 * to the backend, its pack lists and the values a new account begins with. The fixture supplies a
 * device whose GameBackend keeps the updates it is given, and a log sink that gathers messages, so
 * a test acts on a record and then looks at both. Coins and the stored record also live in
 * GameManager::Instance(), which is shared, so tests that depend on them set them first.
 */
#include "match/MyPlayerData.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

using match::GameBackend;
using match::GameManager;
using match::MyPlayerData;

namespace {

// Keeps the request and then reports failure inside the same call, so a test can count attempts
// and see the outcome as soon as UpdateUserData returns.
class FailingBackend : public GameBackend {
public:
    void updateUserData(const Values& values, bool publicPermission, const Done& done) override {
        userDataUpdates.push_back({values, publicPermission});
        done(false, "quota exceeded");
    }
};

class MyPlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::setConsole(false);
        // The level must be read before Debug replaces it, because TearDown restores it from this
        // copy.
        previousLevel_ = platform::Log::level();
        platform::Log::setLevel(platform::LogLevel::Debug);
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed. Each message is copied into a string, because a string_view need not outlive
        // the call.
        sink_ = platform::Log::addSink(
            [this](platform::LogLevel, std::string_view, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        platform::Log::removeSink(sink_);
        platform::Log::setLevel(previousLevel_);
        platform::Log::setConsole(true);
    }
    GameBackend& backend() { return device.service<GameBackend>(); }
    // Compares whole lines, so a trailing space in a logged message counts.
    bool logged(const std::string& line) const {
        for (const auto& l : logs)
            if (l == line) return true;
        return false;
    }

    platform::Device device;
    std::vector<std::string> logs;

private:
    int sink_ = 0;
    platform::LogLevel previousLevel_ = platform::LogLevel::Info;
};

// Converts to 100-ns ticks counted from year one. The Unix epoch itself gives 621355968000000000,
// and one second later gives 10000000 more.
std::int64_t ticksSinceYearOne(std::chrono::system_clock::time_point t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return 621'355'968'000'000'000 + ns / 100;
}

}  // namespace

TEST_F(MyPlayerDataTest, AccessorsReadTheRecordWithDefaultsForMissingOrBadEntries) {
    const MyPlayerData full(MyPlayerData::Map{
        {"TwoPlayerWins", "7"}, {"FourPlayerWins", "12"}, {"AvatarIndex", "3"}, {"Chats", ";'1'"}, {"Emoji", ";'0'"}});
    EXPECT_EQ(full.GetTwoPlayerWins(), 7);
    EXPECT_EQ(full.GetFourPlayerWins(), 12);
    EXPECT_EQ(full.GetAvatarIndex(), "3");
    EXPECT_EQ(full.GetChats(), ";'1'");
    EXPECT_EQ(full.GetEmoji(), ";'0'");

    // An empty map is still a record, unlike the default-constructed object below; of the
    // accessors checked on both, GetEmoji is the one that tells them apart.
    const MyPlayerData empty(MyPlayerData::Map{});
    EXPECT_EQ(empty.GetTwoPlayerWins(), 0);
    EXPECT_EQ(empty.GetAvatarIndex(), "0");
    EXPECT_EQ(empty.GetChats(), "");
    EXPECT_EQ(empty.GetEmoji(), "error") << "a record without the entry reads as an error";

    const MyPlayerData none;
    EXPECT_EQ(none.GetFourPlayerWins(), 0);
    EXPECT_EQ(none.GetAvatarIndex(), "0");
    EXPECT_EQ(none.GetChats(), "");
    EXPECT_EQ(none.GetEmoji(), "") << "before login there is no record at all";
}

TEST_F(MyPlayerDataTest, WinCountsThatDoNotParseReadAsZero) {
    // The whole text must be a decimal int. A prefix parse would turn "12a" into 12 and "1.5" into
    // 1, and 99999999999 is beyond a 32-bit int.
    for (const char* text : {"", "12a", " 5", "5 ", "1.5", "0x10", "99999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MyPlayerData(MyPlayerData::Map{{"TwoPlayerWins", text}}).GetTwoPlayerWins(), 0);
    }
}

TEST_F(MyPlayerDataTest, CoinsComeFromTheMatchStateNotTheRecord) {
    // A coin is 100 units, so 123450 units read as 1234.5, with the last zero dropped. The
    // record's "99" must not show through.
    GameManager::Instance().coinsCount = platform::Money::fromUnits(123450);
    EXPECT_EQ(MyPlayerData(MyPlayerData::Map{{"Coins", "99"}}).GetCoins().text(), "1234.5");
}

TEST_F(MyPlayerDataTest, GamesPlayedFallsBackToThePreferenceOnlyWithoutAUsableEntry) {
    // The 4 stands apart from the record's 31, so each result shows its source; once the key is
    // deleted, the last fallback is 0.
    device.preferences().setInt("GamesPlayed", 4);
    EXPECT_EQ(MyPlayerData(MyPlayerData::Map{{"GamesPlayed", "31"}}).GetPlayedGamesCount(), 31);
    EXPECT_EQ(MyPlayerData(MyPlayerData::Map{{"GamesPlayed", "lots"}}).GetPlayedGamesCount(), 4);
    EXPECT_EQ(MyPlayerData(MyPlayerData::Map{}).GetPlayedGamesCount(), 4);
    EXPECT_EQ(MyPlayerData().GetPlayedGamesCount(), 4);
    device.preferences().deleteKey("GamesPlayed");
    EXPECT_EQ(MyPlayerData().GetPlayedGamesCount(), 0);
}

TEST_F(MyPlayerDataTest, UpdateCachesOnlyKnownKeysAndSendsEveryPairInOneRequest) {
    MyPlayerData record(MyPlayerData::Map{{"Coins", "5"}});
    record.UpdateUserData({{"Coins", "9"}, {"Chats", ";'2'"}});

    EXPECT_EQ(record.value("Coins"), "9");
    EXPECT_FALSE(record.value("Chats")) << "a key the record lacks is sent but not cached";
    ASSERT_EQ(backend().userDataUpdates.size(), 1u);
    const GameBackend::Values sent{{"Coins", "9"}, {"Chats", ";'2'"}};
    EXPECT_EQ(backend().userDataUpdates[0].values, sent);
    EXPECT_TRUE(backend().userDataUpdates[0].publicPermission);
    EXPECT_TRUE(logged("SAVE: Chats"));
    EXPECT_TRUE(logged("Data updated successfull "));
}

TEST_F(MyPlayerDataTest, UpdateWithoutARecordStillSendsTheFullRequest) {
    MyPlayerData none;
    none.UpdateUserData({{"Coins", "9"}, {"Emoji", ";'1'"}});
    // Sending does not create a record out of the pairs sent.
    EXPECT_FALSE(none.hasData());
    ASSERT_EQ(backend().userDataUpdates.size(), 1u);
    EXPECT_EQ(backend().userDataUpdates[0].values.size(), 2u);
}

TEST_F(MyPlayerDataTest, AFailedUpdateIsLoggedAndNeitherRetriedNorRolledBack) {
    // The failing backend has to be installed before the update, which then reaches it through the
    // device's service.
    auto& failing = device.installService<GameBackend>(std::make_unique<FailingBackend>());
    MyPlayerData record(MyPlayerData::Map{{"Coins", "5"}});
    record.UpdateUserData({{"Coins", "9"}});
    EXPECT_EQ(failing.userDataUpdates.size(), 1u);
    // The local value is already 9 and stays so when the backend refuses, so the record and the
    // server can differ after a failure.
    EXPECT_EQ(record.value("Coins"), "9");
    EXPECT_TRUE(logged("Data updated error quota exceeded"));
}

TEST_F(MyPlayerDataTest, PackListsMatchWholeQuotedIndexes) {
    // Each owned pack is written as ;'n'. The quotes are part of the match, so index 2 is not
    // found inside '12'.
    const std::string list = ";'1';'12'";
    struct Case {
        int index;
        bool owned;
    };
    for (const Case c : {Case{1, true}, Case{12, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(MyPlayerData::ownsPack(list, c.index), c.owned);
    }
    EXPECT_FALSE(MyPlayerData::ownsPack("", 0));
    EXPECT_EQ(MyPlayerData::withPack("", 3), ";'3'");
    // A new pack goes at the end, after the entries already there.
    EXPECT_EQ(MyPlayerData::withPack(list, 4), ";'1';'12';'4'");
}

TEST_F(MyPlayerDataTest, NewAccountsStartWithTheirCoinsAndZeroedStatistics) {
    const auto before = ticksSinceYearOne(std::chrono::system_clock::now());
    const auto fb = MyPlayerData::InitialUserData(true);
    const auto guest = MyPlayerData::InitialUserData(false);

    EXPECT_EQ(fb.at("Coins"), "20000");
    EXPECT_EQ(guest.at("Coins"), "20");
    EXPECT_EQ(fb.at("AvatarIndex"), "fb");
    EXPECT_FALSE(guest.contains("AvatarIndex"));
    for (const auto* values : {&fb, &guest}) {
        for (const char* key : {"TotalEarnings", "GamesPlayed"}) EXPECT_EQ(values->at(key), "0") << key;
        // The server keeps the wins; an update naming them would be refused whole.
        for (const char* key : {"TwoPlayerWins", "FourPlayerWins"}) EXPECT_FALSE(values->contains(key)) << key;
        EXPECT_EQ(values->at("Chats"), "");
        EXPECT_EQ(values->at("Emoji"), "");
        EXPECT_EQ(values->at("TitleFirstLogin"), "1");
        // Local time: within a day of UTC now, counted from year one in 100-ns ticks.
        const std::int64_t ticks = std::stoll(values->at("FortuneWheelLastFreeTime"));
        // A day is 86400 seconds of 10000000 ticks each. Time zones differ from UTC by less than
        // that, so the check holds wherever the test runs.
        constexpr std::int64_t kDay = 864'000'000'000;
        EXPECT_LT(std::abs(ticks - before), kDay);
    }
}

TEST_F(MyPlayerDataTest, CoinAndPackRequestsWriteTheLocalRecord) {
    auto& gm = GameManager::Instance();
    gm.coinsCount = platform::Money::coins(20000);
    gm.myPlayerData = MyPlayerData(MyPlayerData::Map{{"Coins", "20000"}, {"Chats", ";'1'"}});

    // The amount is a signed change, but the request carries the new total: 20000 - 1000 is sent
    // as 19000.
    MyPlayerData::addCoinsRequest(platform::Money::coins(-1000));
    MyPlayerData::updateBoughtChats(3);
    MyPlayerData::UpdateBoughtEmojis(2);  // the record has no "Emoji": its "error" counts as none

    ASSERT_EQ(backend().userDataUpdates.size(), 3u);
    EXPECT_EQ(backend().userDataUpdates[0].values, (GameBackend::Values{{"Coins", "19000"}}));
    EXPECT_EQ(backend().userDataUpdates[1].values, (GameBackend::Values{{"Chats", ";'1';'3'"}}));
    EXPECT_EQ(backend().userDataUpdates[2].values, (GameBackend::Values{{"Emoji", ";'2'"}}));
    // The record had a "Chats" entry, so the purchase is cached locally as well as sent.
    EXPECT_EQ(gm.myPlayerData.GetChats(), ";'1';'3'");
}

// The online manager's start-up against the real services on loopback: the device identity,
// the game-backend login with the first-login data, the token, the room service's lobby and
// the chat's invitations channel, with nothing configured but the backend's URL.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "match/DeploymentSettings.hpp"
#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "online/GameBackendClient.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Preferences.hpp"
#include "platform/realtime/EnetChatClient.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using online::OnlineManager;

// Gives a test one device with its game backend and realtime client installed. manager() and
// logIn() open a Device::Scope around each OnlineManager::instance() call, so their callers need
// none of their own.
struct Phone {
    Phone(const std::string& url, platform::Device::Options options) : device(std::move(options)) {
        // The limits given to runUntil count device time, so a short real wait in each poll lets
        // loopback answers arrive before the limit is used up.
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(2));
        device.installService<match::GameBackend>(std::make_unique<online::GameBackendClient>(device, url));
        auto realtime = std::make_unique<platform::EnetRealtimeClient>(device);
        realtime->setFrameWait(std::chrono::milliseconds(1));
        // The plain pointer is taken before the move below empties realtime. Ownership goes to the
        // device, and rooms must not be used after it.
        rooms = realtime.get();
        device.installService<platform::RealtimeClient>(std::move(realtime));
    }
    OnlineManager& manager() {
        platform::Device::Scope scope(device);
        return OnlineManager::instance();
    }
    // ASSERT_TRUE returns from this function only, so after a timeout the calling test carries on
    // with a phone that is not logged in.
    void logIn() {
        {
            platform::Device::Scope scope(device);
            OnlineManager::instance().Login(match::DeploymentSettings{});
        }
        ASSERT_TRUE(device.runUntil(
            [&] {
                // This runs after the scope above has closed, which is why it goes through
                // manager() and not through instance().
                auto& m = manager();
                return m.isInLobby() && m.chatSubscribed();
            },
            30.0));
    }

    platform::Device device;
    platform::EnetRealtimeClient* rooms = nullptr;
};

// Phones built on the same folder share their stored preferences, which is how a second start
// finds the identity of the first.
platform::Device::Options inFolder(const std::filesystem::path& folder) {
    platform::Device::Options options;
    options.name = "phone";
    options.dataDir = folder;
    return options;
}

TEST(OnlineManagerStartupTest, ReachesTheLobbyAndChatAndKeepsTheIdentityAcrossStarts) {
    backend::testing::LiveBackend server(true);
    const auto folder = std::filesystem::temp_directory_path() / ("pebble-identity-" + std::to_string(::getpid()));
    // The process id in the name separates parallel runs. A folder left by an earlier process with
    // the same id would bring an old identity, so it is removed before the first start.
    std::filesystem::remove_all(folder);

    std::string firstId;
    std::string identity;
    {
        // The first phone is destroyed at the end of this block, so the second can learn the
        // identity only from the folder, while the server keeps the account.
        Phone phone(server.baseUrl(), inFolder(folder));
        phone.logIn();
        identity = phone.device.preferences().getString(OnlineManager::kDeviceIdentityKey);
        // The pattern is a lower-case version 4 UUID: the third group starts with 4 and the fourth
        // with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(identity,
                                     std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << identity;
        firstId = phone.manager().PlayerServiceId();
        EXPECT_EQ(firstId.size(), 16u);
        EXPECT_EQ(phone.rooms->playerId(), firstId) << "the realtime nickname is the service id";
        {
            platform::Device::Scope scope(phone.device);
            EXPECT_EQ(match::GameManager::Instance().localPlayerId, firstId);
        }
        // The first-login check wrote the new account's data.
        bool read = false;
        phone.device.service<match::GameBackend>().getUserData(
            firstId, [&](bool ok, const std::string&, const match::GameBackend::Values& data) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(data.count(std::string(match::MyPlayerData::TitleFirstLoginKey)), 1u);
                read = true;
            });
        ASSERT_TRUE(phone.device.runUntil([&] { return read; }, 10.0));
    }
    {
        Phone again(server.baseUrl(), inFolder(folder));
        again.logIn();
        EXPECT_EQ(again.device.preferences().getString(OnlineManager::kDeviceIdentityKey), identity);
        EXPECT_EQ(again.manager().PlayerServiceId(), firstId) << "the same phone is the same player";
        // The player's own record is read, so the match shows his statistics instead of dashes.
        platform::Device::Scope scope(again.device);
        // The lambda calls Instance() itself, so it relies on the scope opened above staying open
        // while the frames are stepped.
        ASSERT_TRUE(again.device.runUntil([] { return match::GameManager::Instance().myPlayerData.hasData(); }, 10.0));
        EXPECT_EQ(match::GameManager::Instance().myPlayerData.value(match::MyPlayerData::GamesPlayedKey), "0");
    }
    std::filesystem::remove_all(folder);
}

TEST(OnlineManagerStartupTest, AFailedLoginIsToldAndConnectsNothing) {
    // The test counts on nothing listening on port 1, so that the connection is refused.
    Phone phone("http://127.0.0.1:1", platform::Device::Options{});
    std::string failure;
    // Set before Login so that an early failure is not missed. An empty error is stored as "?",
    // because the wait below ends only on a non-empty text.
    phone.manager().onLoginFailed = [&](const std::string& error) { failure = error.empty() ? "?" : error; };
    {
        platform::Device::Scope scope(phone.device);
        OnlineManager::instance().Login(match::DeploymentSettings{});
    }
    ASSERT_TRUE(phone.device.runUntil([&] { return !failure.empty(); }, 20.0));
    EXPECT_TRUE(phone.manager().PlayerServiceId().empty());
    EXPECT_EQ(phone.manager().chatClient(), nullptr);
    EXPECT_FALSE(phone.rooms->isConnecting());
}

}  // namespace

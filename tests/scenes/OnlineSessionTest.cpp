// Two accounts on one phone, against the real services on loopback: the menu's log-out and
// switch of user end the first account's online session, and the second account's login
// starts its own (game-backend player, room service, chat, and the link to its account).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "LivePhone.hpp"
#include "backend/LiveBackend.hpp"
#include "match/GameBackend.hpp"
#include "online/OnlineManager.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "shell/LoginScreen.hpp"

namespace {

using live_test::DataDir;
using live_test::Phone;
using online::OnlineManager;

struct TwoAccountsPhone {
    explicit TwoAccountsPhone(const backend::testing::LiveBackend& server) : dir(server.baseUrl()), phone(dir.path) {
        auto client = std::make_unique<platform::EnetRealtimeClient>(phone.device);
        client->setFrameWait(std::chrono::milliseconds(1));
        rooms = &static_cast<platform::EnetRealtimeClient&>(
            phone.device.installService<platform::RealtimeClient>(std::move(client)));
        phone.start();
    }
    OnlineManager& online() {
        platform::Device::Scope scope(phone.device);
        return OnlineManager::instance();
    }
    // Through the login panel, until the room service's lobby and the chat are reached.
    void logIn(const std::string& name) {
        phone.device.runFor(shell::LoginScreen::kRevealSeconds + 0.1);
        phone.type("LoginPanel/Username", name);
        phone.type("LoginPanel/Password", "secret" + name);
        ASSERT_TRUE(phone.tap("LoginPanel/Login"));
        ASSERT_TRUE(phone.settle());
        ASSERT_EQ(phone.device.activeScene(), backend::APIManager::kMenuScene);
        ASSERT_TRUE(phone.device.runUntil([&] { return online().isInLobby() && online().chatSubscribed(); }, 30.0));
    }
    bool tapMenu(const std::string& path) {
        auto* button = phone.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/" + path);
        return button && button->get<platform::Button>()->tap();
    }
    // Asks the game service as the menu and the match do; true when every answer was ok.
    bool gameServiceAnswers() {
        auto& service = phone.device.service<match::GameBackend>();
        const int listsBefore = online().friendsLoaded();
        int ok = 0, answered = 0;
        const auto count = [&](bool good, const std::string&) {
            ++answered;
            ok += good ? 1 : 0;
        };
        {
            platform::Device::Scope scope(phone.device);
            online().GetServiceFriends(true);
            service.getUserData(online().PlayerServiceId(),
                                [&](bool good, const std::string& error, const auto&) { count(good, error); });
            service.updatePlayerStatistic("MaxWin", 1, count);
        }
        return phone.device.runUntil([&] { return answered == 2 && online().friendsLoaded() > listsBefore; }, 30.0) &&
               ok == 2;
    }
    bool roomListed(const std::string& name) {
        const auto asked = rooms->requestRoomList();
        EXPECT_TRUE(phone.device.runUntil([&] { return rooms->answered(asked); }, 30.0));
        for (const auto& room : rooms->roomList())
            if (room.name == name) return true;
        return false;
    }

    DataDir dir;
    Phone phone;
    platform::EnetRealtimeClient* rooms = nullptr;
};

TEST(OnlineSessionTest, TheNextAccountOnThePhoneGetsAnOnlineSessionOfItsOwn) {
    backend::testing::LiveBackend server(true);
    for (const char* name : {"ann", "bob"}) server.signUp(name);
    for (const char* button : {"Menu/LogOut", "Menu/SwitchUser"}) {
        SCOPED_TRACE(button);
        TwoAccountsPhone p(server);
        ASSERT_NO_FATAL_FAILURE(p.logIn("ann"));
        const auto annsPlayer = p.online().PlayerServiceId();
        ASSERT_TRUE(p.phone.device.runUntil([&] { return server.linkedPlayerOf("ann") == annsPlayer; }, 30.0));
        platform::RoomOptions options;
        options.maxPlayers = 2;
        ASSERT_TRUE(p.rooms->createRoom("AnnsRoom", options));
        ASSERT_TRUE(p.phone.device.runUntil([&] { return p.rooms->inRoom(); }, 30.0));

        ASSERT_TRUE(p.tapMenu(button));
        ASSERT_TRUE(p.phone.settle());
        EXPECT_FALSE(p.rooms->inRoom());
        EXPECT_FALSE(p.online().realtimeReachable()) << "the room connection is closed";
        EXPECT_EQ(p.online().chatClient(), nullptr);
        EXPECT_TRUE(p.online().PlayerServiceId().empty());
        EXPECT_FALSE(p.online().realtimeLost()) << "nothing to reconnect";

        ASSERT_NO_FATAL_FAILURE(p.logIn("bob"));
        const auto bobsPlayer = p.online().PlayerServiceId();
        EXPECT_FALSE(bobsPlayer.empty());
        EXPECT_NE(bobsPlayer, annsPlayer) << "the phone forgot ann's identity with her preferences";
        EXPECT_EQ(p.rooms->playerId(), bobsPlayer) << "the room service knows him by his own id";
        EXPECT_TRUE(p.phone.device.runUntil([&] { return server.linkedPlayerOf("bob") == bobsPlayer; }, 30.0))
            << "his fees and wins are his account's";
        EXPECT_EQ(server.linkedPlayerOf("ann"), annsPlayer);
        EXPECT_TRUE(p.gameServiceAnswers()) << "friends, user data and statistics answer the new player";
        EXPECT_FALSE(p.roomListed("AnnsRoom")) << "ann's room was left";
    }
}

}  // namespace

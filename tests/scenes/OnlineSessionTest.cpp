// Two accounts on one phone, against the real services on loopback: the menu's log-out and
// switch of user end the first account's online session, and the second account's login
// starts its own (game-backend player, room service, chat, and the link to its account).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "LivePhone.hpp"
#include "backend/LiveBackend.hpp"
#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"
#include "shell/LoginScreen.hpp"

namespace {

using live_test::DataDir;
using live_test::Phone;
using online::OnlineManager;

// Drives a phone against the live server through one login, log-out and login cycle. The room
// client goes in before the phone starts, logIn leaves the phone in the lobby with its chat
// subscribed, and the other helpers count on that state.
struct TwoAccountsPhone {
    // The 1 ms frame wait is set while the client is still held by its unique_ptr; after that the
    // device has it.
    explicit TwoAccountsPhone(const backend::testing::LiveBackend& server) : dir(server.baseUrl()), phone(dir.path) {
        auto client = std::make_unique<platform::EnetRealtimeClient>(phone.device);
        client->setFrameWait(std::chrono::milliseconds(1));
        // installService answers with the interface type, so the cast gets back the concrete
        // client that the tests question directly.
        rooms = &static_cast<platform::EnetRealtimeClient&>(
            phone.device.installService<platform::RealtimeClient>(std::move(client)));
        phone.start();
    }
    // The instance is looked up with this phone's device as the current one. The scope ends on
    // return, so a caller whose own calls need the device opens another scope.
    OnlineManager& online() {
        platform::Device::Scope scope(phone.device);
        return OnlineManager::instance();
    }
    // Through the login panel, until the room service's lobby and the chat are reached.
    void logIn(const std::string& name) {
        // The panel is touched only once its reveal time has passed, with 0.1 s to spare.
        phone.device.runFor(shell::LoginScreen::kRevealSeconds + 0.1);
        phone.type("LoginPanel/Username", name);
        // The password is built from the name, so "ann" logs in with "secretann".
        phone.type("LoginPanel/Password", "secret" + name);
        ASSERT_TRUE(phone.tap("LoginPanel/Login"));
        ASSERT_TRUE(phone.settle());
        ASSERT_EQ(phone.device.activeScene(), backend::APIManager::kMenuScene);
        // Lobby and chat are reached separately, so both must hold before the login counts as
        // done. A failed ASSERT only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(phone.device.runUntil([&] { return online().isInLobby() && online().chatSubscribed(); }, 30.0));
    }
    // The path is relative to the menu's root. A button that is not found gives false instead of a
    // null access.
    bool tapMenu(const std::string& path) {
        auto* button = phone.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/" + path);
        return button && button->get<platform::Button>()->tap();
    }
    // The button's question answered yes.
    bool confirmMenu(const std::string& path) { return tapMenu(path) && tapMenu("Dialog/Box/Action"); }
    // Asks the game service as the menu and the match do; true when every answer was ok.
    bool gameServiceAnswers() {
        auto& service = phone.device.service<match::GameBackend>();
        // The friends request takes no callback here, so its answer is recognised by this counter
        // rising above the value read beforehand.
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
            service.getFriends([&](bool good, const std::string& error, const auto&) { count(good, error); });
        }
        // The wait ends on two answers of either kind plus a new friends list. A refusal therefore
        // ends it early, and the ok count then turns the result false.
        return phone.device.runUntil([&] { return answered == 2 && online().friendsLoaded() > listsBefore; }, 30.0) &&
               ok == 2;
    }
    bool roomListed(const std::string& name) {
        // Waiting for this very request keeps an older list from being read as the current one.
        const auto asked = rooms->requestRoomList();
        EXPECT_TRUE(phone.device.runUntil([&] { return rooms->answered(asked); }, 30.0));
        for (const auto& room : rooms->roomList())
            if (room.name == name) return true;
        return false;
    }

    // Declared before the phone because members are built in this order: the phone's constructor
    // needs dir.path, and the directory outlives the phone.
    DataDir dir;
    Phone phone;
    // Not owned: it points at the client handed to the device.
    platform::EnetRealtimeClient* rooms = nullptr;
};

TEST(OnlineSessionTest, TheNextAccountOnThePhoneGetsAnOnlineSessionOfItsOwn) {
    backend::testing::LiveBackend server(true);
    for (const char* name : {"ann", "bob"}) server.signUp(name);
    // The server and its accounts last through both passes, while each pass gets a new phone with
    // its own data directory.
    for (const char* button : {"Menu/LogOut", "Menu/SwitchUser"}) {
        SCOPED_TRACE(button);
        TwoAccountsPhone p(server);
        ASSERT_NO_FATAL_FAILURE(p.logIn("ann"));
        const auto annsPlayer = p.online().PlayerServiceId();
        // Compared with this phone's player id because the server may still hold ann's link from
        // the pass before.
        ASSERT_TRUE(p.phone.device.runUntil([&] { return server.linkedPlayerOf("ann") == annsPlayer; }, 30.0));
        platform::RoomOptions options;
        options.maxPlayers = 2;
        // Ann must really sit in a room, or the later checks that it was left would prove nothing.
        ASSERT_TRUE(p.rooms->createRoom("AnnsRoom", options));
        ASSERT_TRUE(p.phone.device.runUntil([&] { return p.rooms->inRoom(); }, 30.0));

        ASSERT_TRUE(p.confirmMenu(button));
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
        // Bob's login must add his own link without moving ann's.
        EXPECT_EQ(server.linkedPlayerOf("ann"), annsPlayer);
        EXPECT_TRUE(p.gameServiceAnswers()) << "friends, user data and statistics answer the new player";
        EXPECT_FALSE(p.roomListed("AnnsRoom")) << "ann's room was left";
    }
}

// After a switch of user the next account plays for its own coins: his fee is tied to the
// match he sits in, and when he wins the server pays him, though nobody on this phone claims.
TEST(OnlineSessionTest, AfterASwitchOfUserTheNextAccountsFeeIsTiedToItsMatchAndHisWinIsPaid) {
    backend::testing::LiveBackend server(true);
    for (const char* name : {"ann", "bob"}) server.signUp(name);
    server.credit("bob", "50");
    TwoAccountsPhone p(server);
    ASSERT_NO_FATAL_FAILURE(p.logIn("ann"));
    ASSERT_TRUE(p.confirmMenu("Menu/SwitchUser"));
    ASSERT_TRUE(p.phone.settle());
    ASSERT_NO_FATAL_FAILURE(p.logIn("bob"));
    const auto bob = p.online().PlayerServiceId();
    // The link has to exist before the table is played, since it is what ties the fee to bob's
    // account.
    ASSERT_TRUE(p.phone.device.runUntil([&] { return server.linkedPlayerOf("bob") == bob; }, 30.0));

    // Bob takes the first two-player table; a guest of the room service joins him there.
    auto* api = p.phone.device.findComponent<backend::APIManager>(true);
    ASSERT_TRUE(api && !api->twoPlayerBetting.empty());
    {
        // Fills in the chosen table by hand, then searches. All of it is set before the join, so
        // the search starts with the stake and payout already known.
        platform::Device::Scope scope(p.phone.device);
        auto& gm = match::GameManager::Instance();
        const auto& table = api->twoPlayerBetting.front();
        gm.type = match::MyGameType::TwoPlayer;
        gm.table =
            match::TableChoice::listed(table.tableId, table.betting.bettingValue, table.betting.winningAmount, 2);
        gm.currentBetAmount = table.betting.bettingValue;
        gm.currentWinningAmount = gm.payoutCoins = table.betting.winningAmount;
        ASSERT_TRUE(online::Matchmaker::of(p.phone.device).JoinRoomAndStartGame());
    }
    ASSERT_TRUE(p.phone.device.runUntil([&] { return p.rooms->inRoom(); }, 30.0));
    const auto room = p.rooms->roomName();
    server::PeerId guest = 0;
    // Lends the live room service to a callback and drops the chat service that inspect also
    // passes.
    const auto rooms = [&](const std::function<void(server::RoomService&)>& use) {
        server.service().rooms()->inspect([&](server::RoomService& service, server::ChatService&) { use(service); });
    };
    rooms([&](server::RoomService& service) {
        // The guest is a bare peer of the service with no phone behind it. Its id is kept outside
        // the callback because the same peer acts again later.
        guest = *service.connect("GUEST00000000001");
        ASSERT_TRUE(service.joinRoom(guest, room).ok);
    });
    ASSERT_TRUE(p.phone.device.runUntil(
        [&] { return p.phone.device.findComponent<matchflow::GameGUIController>(true) != nullptr; }, 60.0))
        << "bob's phone starts the match";
    // Bob had 50 and the table costs 10, so 40 shows the fee was taken. This is awaited before the
    // guest leaves, so the payout is measured from a known balance.
    ASSERT_TRUE(p.phone.device.runUntil([&] { return server.balance("bob") == "40"; }, 60.0)) << "his fee";
    std::string matchId;
    rooms([&](server::RoomService& service) {
        matchId = service.match(room)->matchId();
        // The guest sends its dice seed first and leaves afterwards, which leaves bob alone in the
        // match.
        service.raiseEvent(guest, match::rules::DiceSeed, std::string("abc"));
        service.leaveRoom(guest);
    });
    // The balance goes from 40 to 58, a payout of 18 on the stake of 10.
    EXPECT_TRUE(p.phone.device.runUntil([&] { return server.balance("bob") == "58"; }, 60.0))
        << "the server pays bob's win: " << server.balance("bob");
    EXPECT_EQ(server.linkedPlayerOf("bob"), bob);
    EXPECT_EQ(server.balance("ann"), "0") << "nothing of it is ann's";
}

}  // namespace

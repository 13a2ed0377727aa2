#pragma once
// The real backend with its room service, for matches played for coins: accounts whose
// game-backend players are linked as their phones link them, rooms made and started on the
// room service in this process (under its lock, as the network's requests are), fees paid and
// claims asked over HTTP. The rooms' clock runs on real time, so no start or turn runs out
// while a test plays.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BackendFixture.hpp"
#include "RoomPhones.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"

namespace testing_support {

class PaidMatchFixture : public BackendFixture {
protected:
    PaidMatchFixture() {
        server::RealtimeOptions realtime;
        realtime.enabled = true;
        restartWith({}, realtime);
        rooms([](server::RoomService& service) {
            auto policy = service.policy();
            policy.startSeconds = policy.turnSeconds = 1e6;
            service.setPolicy(policy);
        });
    }

    void rooms(const std::function<void(server::RoomService&)>& use) {
        service().rooms()->inspect([&](server::RoomService& service, server::ChatService&) { use(service); });
    }

    // Signs up (each from an address of its own: one address makes five accounts an hour) and logs in.
    Reply account(const std::string& name) {
        const auto signup = postFrom("127.0.3." + std::to_string(++accounts_), "/public/api/signup", signupForm(name));
        EXPECT_EQ(signup.field("status"), "True") << signup.body;
        return post("/public/api/login", "username=" + name + "&password=secret" + name);
    }
    // The account's game-backend player, linked to it as its phone links it.
    std::string linkedPlayer(const Reply& account, const std::string& device = "") {
        const auto login = post("/gamebackend/login", "title_id=10001&custom_id=" +
                                                          (device.empty() ? "device-" + account.field("uid") : device) +
                                                          "&create=true");
        const auto link = post("/gamebackend/link-account", "account_token=" + account.field("token"),
                               login.json.value("session_ticket", ""));
        EXPECT_EQ(link.json.value("status", ""), "True") << link.body;
        return login.json.value("player_id", "");
    }

    // The players (the first the master) in a new room with these properties, its match
    // started with `code` (174 a listed table's, 171 a private room's); answers the match id.
    std::string startMatch(const std::vector<std::string>& players, server::PropertyMap properties,
                           const std::string& name, int code) {
        std::string matchId;
        rooms([&](server::RoomService& service) {
            server::RoomOptions options;
            options.maxPlayers = static_cast<int>(players.size());
            options.properties = std::move(properties);
            for (const auto& player : players) peers_[player] = *service.connect(player);
            EXPECT_TRUE(service.createRoom(peers_[players[0]], name, options).ok);
            for (std::size_t i = 1; i < players.size(); ++i) EXPECT_TRUE(service.joinRoom(peers_[players[i]], name).ok);
            EXPECT_TRUE(service.raiseEvent(peers_[players[0]], code, std::monostate{}).ok);
            matchId = service.match(name)->matchId();
        });
        roomOf_[matchId] = name;
        return matchId;
    }
    std::string startTableMatch(const std::vector<std::string>& players, const std::string& table) {
        const auto mode = players.size() == 4 ? "ClassicFourPlayer10" : "ClassicTwoPlayer10";
        return startMatch(players, {{"m", mode}, {"t", table}, {"fp", "0"}}, "table-" + std::to_string(++rooms_), 174);
    }
    std::string startPrivateMatch(const std::vector<std::string>& players, const std::string& room,
                                  const std::string& stake) {
        return startMatch(players, {{"privateRoom", "true"}, {"betAmount", stake}, {"pc", "0"}}, room, 171);
    }
    // Every person's phone sends its seed: with every fee booked, the match begins.
    void sendSeeds(const std::vector<std::string>& players) {
        rooms([&](server::RoomService& service) {
            for (const auto& player : players)
                EXPECT_TRUE(service.raiseEvent(peers_.at(player), match::rules::DiceSeed, std::string("5eed")).ok);
        });
    }
    bool begun(const std::string& matchId) {
        bool begun = false;
        rooms([&](server::RoomService& service) {
            const auto* match = service.match(roomOf_.at(matchId));
            begun = match && match->matchId() == matchId && match->begun();
        });
        return begun;
    }
    void leave(const std::string& player) {
        rooms([&](server::RoomService& service) { service.leaveRoom(peers_.at(player)); });
    }
    // Waits, within a bound, for something the server does on its own threads.
    static bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    Reply fee(const Reply& account, const std::string& amount, const std::string& table, const std::string& key = "",
              const char* path = "/public/api/deduction") {
        return post(path,
                    "user_id=" + account.field("uid") + "&amount=" + amount + "&table_id=" + table +
                        (key.empty() ? "" : "&idempotency_key=" + key),
                    account.field("token"));
    }
    Reply privateFee(const Reply& account, const std::string& amount, const std::string& room,
                     const std::string& key = "") {
        return fee(account, amount, room, key, "/public/api/private-deduction");
    }
    Reply winning(const Reply& account, const std::string& match = "") {
        return post("/public/api/winning",
                    "user_id=" + account.field("uid") + "&amount=18&table_id=1&key=k" +
                        (match.empty() ? "" : "&match_id=" + match),
                    account.field("token"));
    }
    Reply drawRefund(const Reply& account, const std::string& match = "") {
        return post("/public/api/draw-refund",
                    "user_id=" + account.field("uid") + "&table_id=1" + (match.empty() ? "" : "&match_id=" + match),
                    account.field("token"));
    }
    std::string balance(const Reply& account) {
        return get("/public/api/client_details/my_referral_code=" + account.field("my_referral_code"),
                   account.field("token"))
            .field("coins");
    }
    // How many of the account's ledger rows are of this kind.
    int ledgerRows(const Reply& account, const std::string& kind) {
        server::Store store(operatorOptions());
        auto rows = store.db().prepare("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND kind = ?");
        rows.bind(1, std::stoll(account.field("uid"))).bind(2, kind);
        rows.step();
        return static_cast<int>(rows.integer(0));
    }

    std::map<std::string, server::PeerId> peers_;
    std::map<std::string, std::string> roomOf_;  // by match id

private:
    int accounts_ = 0;
    int rooms_ = 0;
};

}  // namespace testing_support

#pragma once
// The real REST backend on a free loopback port, with a fresh database in a temporary
// folder, for tests that drive the client's screens against it.
#include <boost/asio.hpp>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/money/MinorUnits.hpp"
#include "server/BackendFixture.hpp"
#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/MatchSettlement.hpp"
#include "server/players/PlayerDirectory.hpp"
#include "server/rest/BackendService.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/NotificationOutbox.hpp"
#include "server/store/OtherGames.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"

namespace backend::testing {

class LiveBackend {
public:
    // withRooms: the realtime room service and chat run beside it, as in the game.
    explicit LiveBackend(bool withRooms = false) {
        static int counter = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pebble-client-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        server::RealtimeOptions realtime;
        realtime.enabled = withRooms;
        realtime.stepPace = 0;  // the test's phones run in virtual time, far ahead of the rooms' clock
        service_.emplace(options(), "127.0.0.1", 0, server::ServiceLimits{}, realtime);
    }
    ~LiveBackend() {
        service_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    LiveBackend(const LiveBackend&) = delete;
    LiveBackend& operator=(const LiveBackend&) = delete;

    server::BackendService& service() { return *service_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // The latest match the room service recorded with this player in a seat; results reach
    // the store on its own thread, so this waits a little for one.
    std::optional<server::MatchResults::Result> latestResultOf(const std::string& playerId) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            {
                server::Store store(options());
                auto query = store.db().prepare(
                    "SELECT match_id FROM match_results WHERE player_id = ? ORDER BY created DESC, rowid DESC LIMIT 1");
                query.bind(1, playerId);
                if (query.step()) return server::MatchResults(store).find(query.text(0));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(service_->port()); }
    // The room service stops while the REST backend goes on.
    void stopRooms() { service_->stopRooms(); }
    // And comes back where it was.
    bool restartRooms() { return service_->restartRooms(); }
    // Results the room service recorded, over every match.
    int recordedResults() {
        server::Store store(options());
        auto rows = store.db().prepare("SELECT COUNT(*) FROM match_results");
        rows.step();
        return static_cast<int>(rows.integer(0));
    }

    // A player signed up over HTTP, as the sign-up form sends it; his password is "secret" + name.
    void signUp(const std::string& name) {
        testing_support::LoopbackClient client;
        const auto reply = client.request(service_->port(), boost::beast::http::verb::post, "/public/api/signup",
                                          "username=" + name + "&password=secret" + name + "&fullname=" + name +
                                              "&dob=1-2-1990&mobile=555&email=" + name + "%40mail.test");
        ASSERT_EQ(reply.field("status"), "True") << reply.body;
    }

    // The operator's view of the store: a second connection to the same file.
    void credit(const std::string& username, const std::string& amount) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        ASSERT_TRUE(user.has_value());
        ASSERT_EQ(
            server::Ledger(store).operatorCredit(user->id, *platform::MinorUnits::parse(amount), "welcome").outcome,
            server::Ledger::Outcome::Done);
    }
    void setSetting(const std::string& key, const std::string& value) {
        server::Store store(options());
        ASSERT_TRUE(server::Settings(store).set(key, value));
    }
    void addOtherGame(const std::string& name, const std::string& imageUrl) {
        server::Store store(options());
        ASSERT_TRUE(server::OtherGames(store).add(name, imageUrl).has_value());
    }
    // How many of the player's ledger rows carry this reason.
    int ledgerRows(const std::string& username, const std::string& reason) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        if (!user) return -1;
        auto rows = store.db().prepare("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = ?");
        rows.bind(1, user->id).bind(2, reason);
        rows.step();
        return static_cast<int>(rows.integer(0));
    }
    // The account's player (the game-backend player of the device "device-NAME", linked to the
    // account) and a guest sit down in a new room of the listed table, or of a private room
    // with its stake, and its match starts: a fee the phone pays now is for that match. Needs
    // the room service.
    void seat(const std::string& username, const std::string& table) {
        seatIn(username, {{"m", "ClassicTwoPlayer10"}, {"t", table}, {"fp", "0"}}, "table-" + table, 174);
    }
    void seatPrivate(const std::string& username, const std::string& room, const std::string& stake) {
        seatIn(username, {{"privateRoom", "true"}, {"betAmount", stake}, {"pc", "0"}}, room, 171);
    }
    // The guest leaves the begun match: the account's player wins, and the server pays him.
    void recordWin(const std::string& username) {
        const auto& seated = seated_.at(username);
        rooms([&](server::RoomService& rooms) {
            for (const auto peer : {seated.peer, seated.guest}) rooms.raiseEvent(peer, 180, std::string("5eed"));
            rooms.leaveRoom(seated.guest);
        });
        for (int attempt = 0; attempt < 300 && !matchOver(seated.matchId); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The match ends with the board frozen and both still racing: the result as the room tells it.
    void recordDraw(const std::string& username) {
        const auto& seated = seated_.at(username);
        server::Store store(options());
        server::MatchSettlement(store).record(
            {seated.room, seated.matchId, true, {{seated.player, 0, true}, {seated.guestId, 0, true}}}, nullptr);
    }
    // The game-backend player the account is linked to, whose won matches pay it.
    std::optional<std::string> linkedPlayerOf(const std::string& username) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        if (!user) return std::nullopt;
        return server::MatchResults(store).playerOf(user->id);
    }
    std::string userId(const std::string& username) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        return user ? std::to_string(user->id) : "<no such player>";
    }
    std::string balance(const std::string& username) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        return user ? platform::MinorUnits::format(user->coins) : "<no such player>";
    }

    // The player's account row as the operator sees it.
    std::optional<server::UserRecord> record(const std::string& username) {
        server::Store store(options());
        return server::Accounts(store).byUsername(username);
    }
    // The texts the outbox holds for the player, oldest first: how he would read his codes.
    std::vector<std::string> outboxFor(const std::string& username) {
        server::Store store(options());
        std::vector<std::string> texts;
        for (const auto& m : server::NotificationOutbox(store).list())
            if (m.username == username) texts.push_back(m.text);
        return texts;
    }
    // Whether every balance equals what its ledger rows add up to.
    bool ledgerClean() {
        server::Store store(options());
        return server::Ledger(store).check().empty();
    }

    bool sessionOpen(const std::string& token) {
        server::Store store(options());
        return server::Accounts(store).userForToken(token).has_value();
    }

    testing_support::RecordingMailSender mail;

private:
    struct Seated {
        std::string player, guestId, room, matchId;
        server::PeerId peer = 0, guest = 0;
    };

    void rooms(const std::function<void(server::RoomService&)>& use) {
        service_->rooms()->inspect([&](server::RoomService& rooms, server::ChatService&) { use(rooms); });
    }
    void seatIn(const std::string& username, server::PropertyMap properties, const std::string& room, int start) {
        Seated seated;
        {
            server::Store store(options());
            const auto user = server::Accounts(store).byUsername(username);
            ASSERT_TRUE(user.has_value());
            const auto login = server::PlayerDirectory(store).login("10001", "device-" + username, true, "127.0.0.1");
            const auto* player = std::get_if<server::PlayerDirectory::Login>(&login);
            ASSERT_NE(player, nullptr);
            server::MatchResults(store).linkAccount(player->playerId, user->id);
            seated.player = player->playerId;
        }
        seated.guestId = "GUEST" + std::to_string(++guests_);
        seated.room = room;
        rooms([&](server::RoomService& rooms) {
            server::RoomOptions options;
            options.maxPlayers = 2;
            options.properties = std::move(properties);
            seated.peer = *rooms.connect(seated.player);
            seated.guest = *rooms.connect(seated.guestId);
            rooms.createRoom(seated.peer, room, options);
            rooms.joinRoom(seated.guest, room);
            rooms.raiseEvent(seated.peer, start, std::monostate{});
            seated.matchId = rooms.match(room)->matchId();
        });
        seated_[username] = seated;
    }
    bool matchOver(const std::string& matchId) {
        server::Store store(options());
        const auto record = server::MatchRecords(store).find(matchId);
        return record && record->over;
    }

    server::StoreOptions options() {
        server::StoreOptions options;
        options.dataDir = dataDir_;
        options.strength = server::Secrets::Strength::Minimal;
        options.mail = &mail;
        return options;
    }

    int guests_ = 0;
    std::map<std::string, Seated> seated_;
    std::filesystem::path dataDir_;
    std::optional<server::BackendService> service_;
    std::thread worker_;
};

}  // namespace backend::testing

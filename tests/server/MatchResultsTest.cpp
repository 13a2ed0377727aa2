// The results the room service saw, kept in the store.
#include "server/players/MatchResults.hpp"

#include <gtest/gtest.h>

#include <boost/asio.hpp>  // the backend service's header needs its thread pool whole

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "server/rest/BackendService.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"
#include "server/store/Store.hpp"

namespace {

// Gives each test an empty data directory and removes it afterwards. Stores made in a test body
// are destroyed before the fixture, so they are closed by the time the directory goes.
class MatchResultsTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. Clearing first matters
    // because ids are reused and an earlier run may have left files behind.
    MatchResultsTest()
        : dir_(std::filesystem::temp_directory_path() / ("pebble-results-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
    }
    ~MatchResultsTest() override { std::filesystem::remove_all(dir_); }
    // Each call names the same directory, so two stores opened within one test see the same data.
    server::StoreOptions options() {
        server::StoreOptions o;
        o.dataDir = dir_;
        o.strength = server::Secrets::Strength::Minimal;
        return o;
    }
    std::filesystem::path dir_;
};

TEST_F(MatchResultsTest, AMatchIsKeptOnce) {
    server::Store store(options());
    server::MatchResults results(store);
    const server::MatchResults::Result r{"table", "table/1.1", false, {{"AAAA", 2}, {"BBBB", 1}}};
    EXPECT_TRUE(results.record(r));
    // The second telling has the same match id but other contents. It returns false and overwrites
    // nothing: BBBB is still first and the match no draw.
    EXPECT_FALSE(results.record({"table", "table/1.1", true, {{"AAAA", 0}, {"BBBB", 0}}}));
    const auto found = results.find("table/1.1");
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->draw);
    ASSERT_EQ(found->seats.size(), 2u);
    EXPECT_EQ(found->seats[1].playerId, "BBBB");
    EXPECT_EQ(found->seats[1].placing, 1);
    EXPECT_FALSE(results.find("elsewhere").has_value());
}

// A four-seat winner is told at once and claims while the others play on; the last telling
// fills in their places, or for a board that then deadlocks, draws them, and changes no place told.
TEST_F(MatchResultsTest, AWinnerToldFirstKeepsHisPlaceAndTheOthersAreFilledInWhenTheMatchEnds) {
    server::Store store(options());
    server::MatchResults results(store);
    // Placing 0 means not placed yet. This telling settles BBBB alone.
    EXPECT_TRUE(results.record({"t4", "t4/1.1", false, {{"AAAA", 0}, {"BBBB", 1}, {"_BOT1", 0}, {"_BOT2", 0}}}));
    EXPECT_TRUE(
        results.record({"t4", "t4/1.1", true, {{"AAAA", 2}, {"BBBB", 0}, {"_BOT1", 0, true}, {"_BOT2", 0, true}}}));
    // By now each seat is either placed or drawn, so nothing is left to fill in and record()
    // returns false. AAAA stays 2 although 3 is told, and the drawn seats take neither 1 nor 4.
    EXPECT_FALSE(results.record({"t4", "t4/1.1", false, {{"AAAA", 3}, {"BBBB", 2}, {"_BOT1", 1}, {"_BOT2", 4}}}));
    const auto found = results.find("t4/1.1");
    ASSERT_TRUE(found.has_value());
    const std::vector<int> placings{found->seats[0].placing, found->seats[1].placing, found->seats[2].placing,
                                    found->seats[3].placing};
    EXPECT_EQ(placings, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_TRUE(found->draw) << "the two unplaced computer seats were drawn";
    // Reads the draw flag of each seat straight from the table. Seats count from 0 in the order
    // told, so 2 and 3 are the two computer players.
    auto drawn =
        store.db().prepare("SELECT seat FROM match_results WHERE match_id = 't4/1.1' AND draw = 1 ORDER BY seat");
    std::vector<std::int64_t> seats;
    while (drawn.step()) seats.push_back(drawn.integer(0));
    EXPECT_EQ(seats, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(MatchResultsTest, TheRoomServiceOfTheBackendStoresWhatItDecided) {
    server::RealtimeOptions realtime;
    realtime.enabled = true;
    server::BackendService service(options(), "127.0.0.1", 0, {}, realtime);
    ASSERT_NE(service.rooms(), nullptr);
    std::string matchId;
    // Kept outside the callback because the player leaves in a later inspect() call, once the
    // match has begun.
    server::PeerId leaver = 0;
    service.rooms()->inspect([&](server::RoomService& rooms, server::ChatService&) {
        const auto a = *rooms.connect("AAAA"), b = *rooms.connect("BBBB");
        leaver = a;
        server::RoomOptions table;
        table.maxPlayers = 2;
        table.properties = {{"m", "MasterTwoPlayer10"}};
        rooms.createRoom(a, "table", table);
        rooms.joinRoom(b, "table");
        rooms.raiseEvent(a, 174, std::monostate{});
        // The id exists as soon as event 174 has been raised, before the match has begun; it is
        // needed later to look up the stored result.
        matchId = rooms.matchOfPlayer("AAAA").value_or("");
        for (const auto peer : {a, b}) rooms.raiseEvent(peer, 180, std::string("5eed"));
    });
    // Nobody is linked to an account, so nobody pays: the match begins once the store said so.
    bool begun = false;
    // Polls for up to about 5 seconds (500 times 10 ms). The sleep lies outside inspect(), so the
    // service is free to go on between looks.
    for (int i = 0; i < 500 && !begun; ++i) {
        service.rooms()->inspect(
            [&](server::RoomService& rooms, server::ChatService&) { begun = rooms.match("table")->begun(); });
        if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(begun);
    service.rooms()->inspect([&](server::RoomService& rooms, server::ChatService&) {
        rooms.leaveRoom(leaver);  // a leaver loses: BBBB is placed first
    });
    // A second store on the backend's directory, opened while the backend still runs, so the
    // result is read from what was stored and not from the service's memory.
    server::Store reader(options());
    std::optional<server::MatchResults::Result> found;
    // The result may be written after leaveRoom() has returned, hence another wait, here about 2
    // seconds at most.
    for (int i = 0; i < 200 && !found; ++i) {
        found = server::MatchResults(reader).find(matchId);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(found.has_value());
    // The leaver gets no place of his own: AAAA stays at 0 while BBBB is placed 1.
    EXPECT_EQ(found->seats[0].placing, 0);
    EXPECT_EQ(found->seats[1].playerId, "BBBB");
    EXPECT_EQ(found->seats[1].placing, 1);
}

}  // namespace

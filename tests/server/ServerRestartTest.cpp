// A match the server cannot carry on ends as a draw: the fees of a match whose server was
// killed come back at its next start, once, and a stopping server ends its matches itself,
// telling their phones, before it exits. The operator's check stays clean throughout.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PaidMatchFixture.hpp"
#include "ProgramRun.hpp"
#include "apps/netsim/ServerProcess.hpp"
#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/MatchSettlement.hpp"
#include "server/store/Ledger.hpp"

using testing_support::Reply;

namespace {

class ServerRestartTest : public testing_support::PaidMatchFixture {
protected:
    struct Table {
        std::vector<Reply> accounts;
        std::vector<std::string> players;
        std::string match;
    };
    // Linked accounts with 100 coins each at table `table`, every fee of `fee` paid; begun
    // once their seeds are in.
    Table paidTable(const std::vector<std::string>& names, const std::string& table, bool begin = true) {
        Table t;
        for (const auto& name : names) {
            t.accounts.push_back(account(name));
            credit(name, "100");
            t.players.push_back(linkedPlayer(t.accounts.back()));
        }
        t.match = startTableMatch(t.players, table);
        for (const auto& account : t.accounts) EXPECT_EQ(fee(account, "10", table).field("status"), "True");
        if (begin) {
            sendSeeds(t.players);
            EXPECT_TRUE(begun(t.match));
        }
        return t;
    }
    // The account's refunds and winnings, by reason.
    std::vector<std::string> settlementsOf(const Reply& account) {
        server::Store store(operatorOptions());
        auto rows = store.db().prepare(
            "SELECT kind || ': ' || COALESCE(reason, '') FROM ledger WHERE user_id = ? AND kind IN ('refund', "
            "'winning') ORDER BY id");
        rows.bind(1, std::stoll(account.field("uid")));
        std::vector<std::string> out;
        while (rows.step()) out.push_back(rows.text(0));
        return out;
    }
    bool over(const std::string& match) {
        server::Store store(operatorOptions());
        const auto record = server::MatchRecords(store).find(match);
        return record && record->over;
    }
    testing_support::ProgramRun check() {
        return testing_support::runProgram(std::string(PEBBLE_SERVER_PROGRAM) + " check --data-dir '" +
                                           dataDir().string() + "'");
    }
};

const std::string kEnded = "refund: " + std::string(server::Ledger::kServerEndReason);

TEST_F(ServerRestartTest, TheFeesOfAMatchCutShortByAKillComeBackAtTheNextStartExactlyOnce) {
    const auto t = paidTable({"ada", "bob"}, "1");
    stopService();  // the rooms end recording nothing of the match, as at a kill
    ASSERT_FALSE(over(t.match));
    for (const auto& account : t.accounts) ASSERT_TRUE(settlementsOf(account).empty());

    // The program itself starts on the folder and is killed as soon as it serves: what it
    // returned at its start was durable before it answered anything.
    apps::ServerProcess program(PEBBLE_SERVER_PROGRAM, dataDir(), dataDir() / "server.log");
    const std::vector<std::string> rooms{"--realtime-port", "0", "--realtime-shards", "1"};
    ASSERT_TRUE(program.start(0, rooms));
    program.kill(SIGKILL);
    EXPECT_TRUE(over(t.match));
    for (const auto& account : t.accounts) EXPECT_EQ(settlementsOf(account), std::vector<std::string>{kEnded});
    // Started again, and stopped as an operator stops it: nothing more is returned.
    ASSERT_TRUE(program.start(0, rooms));
    program.kill(SIGTERM);
    for (const auto& account : t.accounts) EXPECT_EQ(settlementsOf(account), std::vector<std::string>{kEnded});
    const auto audit = check();
    EXPECT_EQ(audit.status, 0) << audit.output;

    // The phones that come back are told their refund, as for a draw.
    restartWith({}, {});
    for (const auto& account : t.accounts) {
        EXPECT_EQ(balance(account), "100");
        const auto refund = drawRefund(account, t.match);
        EXPECT_EQ(refund.field("status"), "True") << refund.body;
        EXPECT_EQ(refund.field("amount"), "10");
    }
}

TEST_F(ServerRestartTest, AWinnerToldBeforeTheKillKeepsHisPrizeAndOnlyTheSeatsStillRacingHaveTheirFeesBack) {
    const auto t = paidTable({"cam", "dan", "eve", "fay"}, "7");  // four players, 10 coins, a winning of 36
    std::vector<std::string> seats;
    rooms([&](server::RoomService& service) { seats = service.match(roomOf_.at(t.match))->seats(); });
    ASSERT_EQ(seats.size(), 4u);
    {
        // What the room tells once a four-seat match has its winner, while the others play on.
        server::Store store(operatorOptions());
        server::MatchResults::Result told{roomOf_.at(t.match), t.match, false, {}, false};
        for (std::size_t i = 0; i < seats.size(); ++i) told.seats.push_back({seats[i], i == 2 ? 1 : 0, false});
        server::MatchSettlement(store).record(told, nullptr);
    }
    restartWith({}, {});
    ASSERT_TRUE(over(t.match));
    for (std::size_t i = 0; i < t.accounts.size(); ++i) {
        const bool winner = t.players[i] == seats[2];
        EXPECT_EQ(settlementsOf(t.accounts[i]),
                  winner ? std::vector<std::string>{"winning: "} : std::vector<std::string>{kEnded})
            << t.players[i];
        EXPECT_EQ(balance(t.accounts[i]), winner ? "126" : "100");
    }
    EXPECT_EQ(differences(), 0u);
}

TEST_F(ServerRestartTest, AStoppingServerEndsItsMatchesTellsTheirPhonesAndTakesNoNewRoom) {
    const auto t = paidTable({"gus", "hal"}, "1");
    const std::string why = "the server is stopping";
    rooms([&](server::RoomService& service) {
        service.drain(why);
        for (const auto& player : t.players) {
            std::vector<int> codes;
            std::string told;
            for (const auto& delivery : service.poll(peers_.at(player)))
                if (const auto* event = std::get_if<platform::RealtimeEvent>(&delivery)) {
                    codes.push_back(event->code);
                    if (const auto* text = std::get_if<std::string>(&event->content)) told = *text;
                }
            EXPECT_NE(std::find(codes.begin(), codes.end(), match::rules::DiceRevealed), codes.end()) << player;
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.back(), match::rules::MatchCancelled) << player;
            EXPECT_EQ(told, why);
        }
        const auto newcomer = *service.connect("CCCC");
        EXPECT_FALSE(service.createRoom(newcomer, "late", {}).ok);
        EXPECT_FALSE(service.joinRoom(newcomer, roomOf_.at(t.match)).ok);
    });
    ASSERT_TRUE(eventually([&] { return over(t.match); }));
    for (const auto& account : t.accounts) {
        EXPECT_EQ(settlementsOf(account), std::vector<std::string>{kEnded});
        EXPECT_EQ(balance(account), "100");
    }
}

// A start ends what its folder holds unfinished, so a second server on a folder served already
// would end the first one's matches under way: it is refused instead, ending nothing.
TEST_F(ServerRestartTest, ASecondServerOnAFolderServedAlreadyIsRefusedAndEndsNothing) {
    const auto t = paidTable({"moe", "ned"}, "1");
    const auto second =
        testing_support::runProgram("timeout 30 " + std::string(PEBBLE_SERVER_PROGRAM) +
                                    " --http-port 0 --realtime-port 0 --data-dir '" + dataDir().string() + "'");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("another server serves"), std::string::npos) << second.output;
    EXPECT_FALSE(over(t.match));
    for (const auto& account : t.accounts) EXPECT_TRUE(settlementsOf(account).empty());
    EXPECT_TRUE(begun(t.match)) << "the first server plays on";
}

// What the program does on SIGTERM: a match under way ends as drawn, one still waiting for
// its seeds is called off, and both have their fees back before the service is gone.
TEST_F(ServerRestartTest, DrainingReturnsTheFeesOfEveryMatchBeforeTheServiceEnds) {
    const auto playing = paidTable({"ian", "jay"}, "1");
    const auto starting = paidTable({"kit", "lee"}, "1", false);
    service().drain();
    EXPECT_EQ(service().rooms(), nullptr);
    stopService();
    EXPECT_TRUE(over(playing.match));
    EXPECT_TRUE(over(starting.match));
    for (const auto& account : playing.accounts) EXPECT_EQ(settlementsOf(account), std::vector<std::string>{kEnded});
    const std::vector<std::string> calledOff{"refund: " + std::string(server::Ledger::kCalledOffReason)};
    for (const auto& account : starting.accounts) EXPECT_EQ(settlementsOf(account), calledOff);
    const auto audit = check();
    EXPECT_EQ(audit.status, 0) << audit.output;
}

}  // namespace

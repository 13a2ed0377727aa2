// A finished match's dice, recomputed from what the room revealed: every roll the room drew
// agrees, and a roll told otherwise in the log is found.
#include "server/players/DiceAudit.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "RoomFixture.hpp"
#include "RoomPhones.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

// A person against a computer seat whose dice lean to 4-6, played to its end in virtual time.
class DiceAuditTest : public ::testing::Test {
protected:
    DiceAuditTest() {
        rooms.setResultNotifier([this](const server::MatchResult& r) { results.push_back(r); });
        auto policy = rooms.policy();
        policy.computerSeats = true;
        policy.computerDiceLean = true;
        policy.computerWaitSeconds = 0;
        rooms.setPolicy(policy);
        const auto a = *rooms.connect("AAAA");
        server::RoomOptions options;
        options.maxPlayers = 2;
        options.properties = {{"m", "ClassicTwoPlayer10"}, {"fp", "0"}};
        rooms.createRoom(a, "bots", options);
        EXPECT_TRUE(rooms.raiseEvent(a, 173, std::monostate{}).ok);
        EXPECT_TRUE(rooms.raiseEvent(a, 174, std::monostate{}).ok);
        EXPECT_TRUE(rooms.raiseEvent(a, 180, std::string("c0ffee")).ok);
        seatIds = rooms.match("bots")->seats();
        testing_support::RoomPhones phones(seatIds, {{"AAAA", a}});
        double now = 0;
        for (int steps = 0; !phones.over() && steps < 20000; ++steps) {
            if (phones.computersTurn()) {
                rooms.advanceClock(now += 1);
                phones.hear(rooms);
            } else {
                phones.step(rooms);
            }
        }
        EXPECT_TRUE(phones.over());
    }

    server::MatchRecords::Record recordOf(const server::MatchResult& r) const {
        server::MatchRecords::Record record;
        record.start.matchId = r.matchId;
        record.start.seats = static_cast<int>(r.seats.size());
        record.over = r.over;
        record.dice = {r.commitment, r.seed, r.seeds, r.computerHard, r.commandLog};
        return record;
    }

    testing_support::LogCapture log;
    server::RoomService rooms;
    std::vector<server::MatchResult> results;
    std::vector<std::string> seatIds;
};

TEST_F(DiceAuditTest, EveryRollTheRoomDrewAgreesAndOneToldOtherwiseIsFound) {
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(results.back().over);
    auto record = recordOf(results.back());
    const auto agreed = server::DiceAudit::check(record, seatIds);
    EXPECT_EQ(agreed.verdict, server::DiceAudit::Verdict::Agrees);
    EXPECT_TRUE(agreed.commitmentHolds);
    EXPECT_GT(agreed.rolls, 20);
    EXPECT_EQ(agreed.agreeing, agreed.rolls);
    auto& commands = record.dice.commandLog;
    EXPECT_TRUE(
        std::any_of(commands.begin(), commands.end(), [](const auto& line) { return line.ends_with(" (computer)"); }));

    // One computer roll told otherwise: only that one disagrees, the seat's dice going on as drawn.
    const auto told = std::find_if(commands.begin(), commands.end(), [](const auto& line) {
        return line.find(" rolls ") != std::string::npos && line.ends_with(" (computer)");
    });
    ASSERT_NE(told, commands.end());
    const auto at = told->find(" rolls ") + 7;
    (*told)[at] = (*told)[at] == '6' ? '1' : static_cast<char>((*told)[at] + 1);
    const auto changed = server::DiceAudit::check(record, seatIds);
    EXPECT_EQ(changed.verdict, server::DiceAudit::Verdict::Disagrees);
    EXPECT_EQ(changed.agreeing, agreed.rolls - 1);
    EXPECT_EQ(changed.disagreeing, std::vector<std::string>{*told});

    // A seed other than the one committed to.
    record = recordOf(results.back());
    record.dice.seed = std::string(64, '0');
    EXPECT_FALSE(server::DiceAudit::check(record, seatIds).commitmentHolds);
    // A match still played keeps its seed secret: nothing to check yet.
    record = recordOf(results.back());
    record.over = false;
    EXPECT_EQ(server::DiceAudit::check(record, seatIds).verdict, server::DiceAudit::Verdict::NotOver);
}

}  // namespace

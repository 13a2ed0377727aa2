// The operator's `pebblecourt-server verify MATCH_ID`: a match the backend's rooms played and
// its store recorded is checked roll by roll, and a log changed afterwards is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PaidMatchFixture.hpp"
#include "ProgramRun.hpp"
#include "server/players/MatchRecords.hpp"

namespace {

class VerifyCommandTest : public testing_support::PaidMatchFixture {
protected:
    testing_support::ProgramRun verify(const std::string& matchId) {
        return testing_support::runProgram(std::string(PEBBLE_SERVER_PROGRAM) + " verify '" + matchId +
                                           "' --data-dir '" + dataDir().string() + "'");
    }
    // Opens a fresh Store on the data folder at each call, so every poll sees what the store holds
    // at that moment. Nothing comes back while the id has no record.
    std::optional<server::MatchRecords::Record> record(const std::string& matchId) {
        server::Store store(operatorOptions());
        return server::MatchRecords(store).find(matchId);
    }
};

TEST_F(VerifyCommandTest, EveryRollOfAPlayedMatchAgreesAndAChangedOneDoesNot) {
    // Guests: nobody owes a fee, so the match begins once the store has recorded it.
    const std::vector<std::string> players{"AAAA", "BBBB"};
    const auto match = startTableMatch(players, "1");
    sendSeeds(players);
    ASSERT_TRUE(eventually([&] { return begun(match); }));
    EXPECT_NE(verify(match).status, 0) << "its seed is still secret";

    std::vector<std::string> seats;
    // The seats are copied out because the service is reached only inside the callback.
    rooms([&](server::RoomService& service) { seats = service.match(roomOf_.at(match))->seats(); });
    testing_support::RoomPhones phones(seats, {{"AAAA", peers_.at("AAAA")}, {"BBBB", peers_.at("BBBB")}});
    for (int steps = 0; !phones.over() && steps < 20000; ++steps)
        rooms([&](server::RoomService& service) { phones.step(service); });
    // The loop ends either with the match over or after 20000 steps; this tells the two apart
    // before the record is waited for.
    ASSERT_TRUE(phones.over());
    // The rooms and the store may reach the end at different moments, so the record is polled. The
    // first call guards against reading an empty optional.
    ASSERT_TRUE(eventually([&] { return record(match) && record(match)->over; }));

    const auto agreed = verify(match);
    EXPECT_EQ(agreed.status, 0) << agreed.output;
    const auto commands = record(match)->dice.commandLog;
    // Counts the log lines holding " rolls ", the same mark the edit below searches for, to give
    // the number of rolls the command must report.
    const auto rolls = std::count_if(commands.begin(), commands.end(),
                                     [](const std::string& line) { return line.find(" rolls ") != std::string::npos; });
    const auto all = std::to_string(rolls);
    EXPECT_NE(agreed.output.find(all + " of " + all + " rolls agree"), std::string::npos) << agreed.output;

    // One roll line of the stored log told otherwise.
    {
        server::Store store(operatorOptions());
        auto log = store.db().prepare("SELECT command_log FROM matches WHERE match_id = ?");
        log.bind(1, match);
        ASSERT_TRUE(log.step());
        auto text = log.text(0);
        // " rolls " is 7 characters long, so the position lands on the face of the log's first
        // roll.
        const auto at = text.find(" rolls ") + 7;
        // The new face always differs yet stays between 1 and 6: '3' becomes '4' and '6' becomes
        // '1'. The line still reads as a possible roll, only not the one the dice gave.
        text[at] = text[at] == '6' ? '1' : static_cast<char>(text[at] + 1);
        store.db().prepare("UPDATE matches SET command_log = ? WHERE match_id = ?").bind(1, text).bind(2, match).run();
    }
    const auto changed = verify(match);
    EXPECT_NE(changed.status, 0);
    // One altered line costs exactly one agreement: of 40 rolls, 39 still agree.
    EXPECT_NE(changed.output.find(std::to_string(rolls - 1) + " of " + all + " rolls agree"), std::string::npos)
        << changed.output;
    EXPECT_NE(changed.output.find("disagrees: seat "), std::string::npos) << changed.output;

    const auto unknown = verify("no-such-match");
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.output.find("no match"), std::string::npos) << unknown.output;
}

}  // namespace

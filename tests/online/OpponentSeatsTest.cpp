// The master's phone seats computers one by one after the 173; a person the room let in
// just before it may be heard of only then. Whenever he is heard of, the phone must end with
// the seats the room gives: the people and computerSeatIds(people, seats).
#include "online/OpponentSeats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "match/rules/MatchEvents.hpp"

namespace {

using online::OpponentSeats;

std::vector<std::string> seated(const OpponentSeats::Ids& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids)
        if (id) out.push_back(*id);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> roomSeats(std::vector<std::string> people, int seats) {
    for (auto& id : match::rules::computerSeatIds(static_cast<int>(people.size()) + 1, seats)) people.push_back(id);
    std::sort(people.begin(), people.end());
    return people;
}

TEST(OpponentSeatsTest, APersonHeardOfDuringTheComputerFillTakesTheSeatsTheRoomGivesHim) {
    struct Case {
        const char* name;
        OpponentSeats::Ids before;  // the master's slots when the 173 went out
        int seats;
        int arrivesAfterComputers;        // how many pending computers were seated before he is heard of
        std::vector<std::string> others;  // the people besides the master once he came
    };
    const std::vector<Case> cases{
        {"before any computer", {"AAAA", std::nullopt, std::nullopt}, 4, 0, {"AAAA", "JJJJ"}},
        {"after the first computer", {"AAAA", std::nullopt, std::nullopt}, 4, 1, {"AAAA", "JJJJ"}},
        {"in the countdown", {"AAAA", std::nullopt, std::nullopt}, 4, 2, {"AAAA", "JJJJ"}},
        {"the master was alone", {std::nullopt, std::nullopt, std::nullopt}, 4, 1, {"JJJJ"}},
        {"a table of two", {std::nullopt, std::nullopt, std::nullopt}, 2, 1, {"JJJJ"}},
    };
    for (const auto& c : cases) {
        auto ids = c.before;
        int count = 1;
        for (const auto& id : ids) count += id ? 1 : 0;
        const int people = count;
        std::vector<int> pending;
        for (int slot = count - 1; slot <= c.seats - 2; ++slot) pending.push_back(slot);
        const auto seatComputer = [&](int slot) { count += OpponentSeats::seatComputer(ids, slot) ? 1 : 0; };
        std::size_t next = 0;
        for (; next < pending.size() && static_cast<int>(next) < c.arrivesAfterComputers; ++next)
            seatComputer(pending[next]);
        const auto taken = OpponentSeats::seatPerson(ids, "JJJJ", c.seats);
        ASSERT_GE(taken.slot, 0) << c.name;
        EXPECT_EQ(taken.slot, people - 1) << c.name << ": the lowest slot after the people";
        count += taken.newSeat ? 1 : 0;
        for (; next < pending.size(); ++next) seatComputer(pending[next]);
        EXPECT_EQ(seated(ids), roomSeats(c.others, c.seats)) << c.name;
        EXPECT_EQ(count, c.seats) << c.name << ": every seat counted once";
    }
}

TEST(OpponentSeatsTest, NobodyIsSeatedBeyondTheTableAndAComputerNeverTakesAPersonsSlot) {
    OpponentSeats::Ids ids{"AAAA", std::nullopt, std::nullopt};
    EXPECT_EQ(OpponentSeats::seatPerson(ids, "JJJJ", 2).slot, -1) << "a table of two has one opponent";
    EXPECT_FALSE(OpponentSeats::seatComputer(ids, 0));
    EXPECT_EQ(ids[0], "AAAA");
    EXPECT_FALSE(OpponentSeats::seatComputer(ids, 3));
    EXPECT_TRUE(OpponentSeats::seatComputer(ids, 1));
    EXPECT_EQ(ids[1], match::rules::computerSeatId(1));
}

}  // namespace

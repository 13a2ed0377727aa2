// A move another phone claims is made only when the rules allow it now: a forged move is
// refused on every receiving phone with one warning, and no honest board changes.
#include <gtest/gtest.h>

#include <memory>

#include "../backend/LogCapture.hpp"
#include "MatchFixture.hpp"

using namespace testing_support;
using match::MyGameMode;

namespace {

struct ForgedCase {
    const char* name;
    MyGameMode mode;
    int pawn;  // of the forger's seat 0; the others wait in the yard
    int from;  // path index, -1 for the yard
    int roll;
};

class ForgedMove : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(ForgedMove, IsRefusedOnEveryReceivingPhone) {
    const auto& c = GetParam();
    TestRoom room;
    MatchSetup setup;
    setup.kind = Kind::Online;
    setup.mode = c.mode;
    setup.seatIds = {"alice", "bob", "carol", "dave"};
    std::vector<std::unique_ptr<Phone>> phones;
    for (int seat = 0; seat < 4; ++seat) {
        setup.mySeat = seat;
        phones.push_back(std::make_unique<Phone>(setup, &room, seat + 1));
    }
    for (auto& phone : phones) phone->place(0, c.pawn, c.from);
    auto& forger = *phones[0];
    backend::testing::LogCapture log;
    {
        // The forger's phone sends what its own board would never let it do.
        platform::Device::Scope scope(forger.device);
        forger.realtime->raiseEvent(match::rules::DiceRolled, match::rules::joinFields({c.roll, 0}));
        forger.realtime->raiseEvent(match::rules::PawnMoved, match::rules::joinFields({c.pawn, 0, c.roll}));
    }
    for (int t = 0; t < 60; ++t)
        for (auto& phone : phones) phone->device.step();
    for (std::size_t p = 1; p < phones.size(); ++p) {
        SCOPED_TRACE("phone " + std::to_string(p));
        EXPECT_EQ(phones[p]->pawn(0, c.pawn).currentPosition, c.from);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(phones[p]->pawn(0, i).inMotion());
    }
    EXPECT_EQ(log.warnings(), phones.size() - 1) << "one warning on each receiving phone";
    EXPECT_TRUE(log.mentions("move message dropped"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForgedMove,
                         ::testing::Values(ForgedCase{"overshootsHome", MyGameMode::Classic, 0, 53, 5},
                                           ForgedCase{"entersTheLastSixWithoutACapture", MyGameMode::Master, 0, 48, 4},
                                           ForgedCase{"leavesTheYardOnAThree", MyGameMode::Classic, 1, -1, 3}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

// A four-person private room for coins, against the real services on loopback with a fresh
// database: every person's stake is booked under the room, and the winner is paid the pot of
// all four less the house's tenth.
#include <gtest/gtest.h>

#include "match/CoinLedger.hpp"
#include "online/Matchmaker.hpp"
#include "tests/apps/NetworkPhones.hpp"
#include "tests/backend/LiveBackend.hpp"

namespace {

using apps::testing::NetworkPhone;
using apps::testing::stepUntil;
using match::GameManager;
using online::Matchmaker;
using platform::Money;

// The list is read only while the phone is in a room; outside one the count is 0, so a wait for
// one or more people cannot pass early.
int peopleIn(NetworkPhone& p) { return p.rooms->inRoom() ? static_cast<int>(p.rooms->players().size()) : 0; }

TEST(PrivateRoomStake, FourPeopleEachPayTheStakeAndTheWinnerGetsTheirPotLessTheHousesTenth) {
    backend::testing::LiveBackend server{true};
    auto phones = apps::testing::makePhones(server, 4, {match::MyGameType::FourPlayer, true});
    ASSERT_TRUE(apps::testing::reachLobby(phones));
    auto& creator = *phones[0];
    ASSERT_TRUE(creator.in([&] { return Matchmaker::of(creator.device).CreatePrivateRoom(); }));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return peopleIn(creator) == 1; }, 500));
    const auto code = creator.in([&] { return Matchmaker::of(creator.device).roomCode(); });
    // Joiners enter one after another, each waiting to see himself counted before the next tries:
    // phone 1 waits for 2 people, phone 3 for 4, the creator included.
    for (std::size_t i = 1; i < phones.size(); ++i) {
        auto& joiner = *phones[i];
        ASSERT_TRUE(joiner.in([&] { return Matchmaker::of(joiner.device).JoinPrivateByCode(code); }));
        ASSERT_TRUE(stepUntil(
            phones, [&] { return peopleIn(joiner) == static_cast<int>(i) + 1; }, 500))
            << "joiner " << i;
    }
    // Both conditions are polled, so the start is pressed only once the creator's own list holds
    // all four people.
    ASSERT_TRUE(stepUntil(
        phones,
        [&] {
            return creator.in([&] { return Matchmaker::of(creator.device).canStartPrivate(); }) &&
                   peopleIn(creator) == 4;
        },
        500));
    creator.in([&] { Matchmaker::of(creator.device).StartGamePrivate(); });
    // A controller may exist before its player list is filled, so both are required; the pointer
    // is tested first because it can be null.
    const auto seated = [](NetworkPhone& p) { return p.controller() && !p.controller()->PlayersIDs.empty(); };
    ASSERT_TRUE(stepUntil(
        phones,
        [&] {
            for (auto& p : phones)
                if (!seated(*p)) return false;
            return true;
        },
        500));
    // The balance is asked of the service, not of the phone, and is polled until the booking
    // shows: 50 coins less the stake of 10 leaves "40".
    ASSERT_TRUE(stepUntil(
        phones,
        [&] {
            for (auto& p : phones)
                if (server.balance(p->name) != "40") return false;
            return true;
        },
        300))
        << "every person's stake is booked";
    for (auto& p : phones) {
        // The whole list is compared, so a second deduction on any phone fails here even if its
        // amount is right.
        EXPECT_EQ(p->device.service<match::CoinLedger>().deductions, std::vector<Money>{Money::coins(10)});
        const auto table = p->in([] { return GameManager::Instance().table; });
        EXPECT_EQ(table, match::TableChoice::privateRoom(code, Money::coins(10), 4)) << "the room, its stake, four";
        // Four stakes of 10 make 40; a tenth of that is 4, which leaves 36.
        EXPECT_EQ(table.prize, Money::coins(36));
        EXPECT_EQ(p->in([] { return GameManager::Instance().currentWinningAmount; }), Money::coins(36));
    }
    // The three others leave: the creator is the one left racing, and wins.
    for (std::size_t i = 1; i < phones.size(); ++i) phones[i]->in([&] { phones[i]->rooms->leaveRoom(); });
    ASSERT_TRUE(stepUntil(
        phones, [&] { return creator.controller() && creator.controller()->FinishWindowActive; }, 600));
    ASSERT_TRUE(stepUntil(
        phones, [&] { return !creator.device.service<match::CoinLedger>().credits.empty(); }, 600));
    // The phone's own count still stands at 40 after the stake, so the test waits for it to change
    // before comparing it with the final sum of 76.
    ASSERT_TRUE(stepUntil(
        phones, [&] { return creator.in([] { return GameManager::Instance().coinsCount; }) != Money::coins(40); },
        600));
    EXPECT_EQ(creator.device.service<match::CoinLedger>().credits, std::vector<Money>{Money::coins(36)});
    EXPECT_EQ(creator.in([] { return GameManager::Instance().coinsCount; }), Money::coins(50 - 10 + 36));
    EXPECT_EQ(server.balance(creator.name), "76");
    // Leaving a started match brings no refund and no second charge: each leaver stays at 50 - 10
    // = 40.
    for (std::size_t i = 1; i < phones.size(); ++i) EXPECT_EQ(server.balance(phones[i]->name), "40");
}

}  // namespace

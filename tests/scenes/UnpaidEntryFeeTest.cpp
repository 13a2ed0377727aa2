// An online match whose entry fee is not booked is left: the room, the game scene, and the
// menu says why. The fee's answer comes frames after the game scene loaded, as the server's does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/CoinLedger.hpp"
#include "online/OnlineManager.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "tests/scenes/MenuFixture.hpp"

namespace {

using menu_test::Menu;
using online::OnlineManager;

// Seated with one other person until the room is left.
struct SeatedRooms : platform::RealtimeClient {
    bool seated = true;
    bool inRoom() const override { return seated; }
    int localActor() const override { return 1; }
    std::vector<platform::RoomPlayer> players() const override {
        if (!seated) return {};
        return {{1, "aMe"}, {2, "bYou"}};
    }
    void leaveRoom() override { seated = false; }
};

// Keeps each fee's answer for the test to give.
struct HeldLedger : match::CoinLedger {
    std::vector<Booked> waiting;
    void DeductCoins(const match::TableChoice& table, Booked done) override {
        deductions.push_back(table.fee);
        waiting.push_back(std::move(done));
    }
};

struct OnlineMatch {
    OnlineMatch()
        : rooms(static_cast<SeatedRooms&>(
              menu.device.installService<platform::RealtimeClient>(std::make_unique<SeatedRooms>()))),
          ledger(
              static_cast<HeldLedger&>(menu.device.installService<match::CoinLedger>(std::make_unique<HeldLedger>()))) {
    }

    // As the matchmaking does once every seat is taken.
    void start() {
        auto& gm = menu.game();
        gm.type = match::MyGameType::TwoPlayer;
        gm.requiredPlayers = 2;
        gm.localPlayerId = "aMe";
        gm.opponentsIDs[0] = gm.opponentsNames[0] = "bYou";
        gm.currentBetAmount = platform::Money::coins(10);
        gm.table = match::TableChoice::listed("1", gm.currentBetAmount, platform::Money::coins(18), 2);
        {
            platform::Device::Scope scope(menu.device);
            OnlineManager::instance().LoadGameScene();
        }
        menu.device.step();
        menu.device.step();
    }
    void answerFee(std::size_t match, bool booked) {
        platform::Device::Scope scope(menu.device);
        ledger.waiting.at(match)(booked);
    }
    bool inGame() { return menu.device.activeScene() == scenes::GameSceneBuilder::kName; }

    Menu menu;
    SeatedRooms& rooms;
    HeldLedger& ledger;
};

TEST(UnpaidEntryFeeTest, AMatchWhoseFeeIsNotBookedIsLeftForTheMenuWhichSaysWhy) {
    for (const bool booked : {true, false}) {
        SCOPED_TRACE(booked ? "booked" : "not booked");
        OnlineMatch match;
        match.start();
        ASSERT_TRUE(match.inGame());
        EXPECT_EQ(match.ledger.deductions, std::vector{platform::Money::coins(10)});

        match.answerFee(0, booked);
        match.menu.device.runFor(1);
        EXPECT_EQ(match.inGame(), booked);
        EXPECT_EQ(match.rooms.seated, booked) << "an unpaid player leaves the room, so the others play on without him";
        if (booked) continue;
        EXPECT_TRUE(match.menu.dialog().shown());
        EXPECT_EQ(match.menu.dialog().text(), OnlineManager::kUnpaidFeeReason);
        EXPECT_FALSE(match.menu.game().gameSceneStarted) << "the next match loads its scene again";
    }
}

TEST(UnpaidEntryFeeTest, ALateRefusalOfAMatchAlreadyLeftLeavesTheNextMatchAlone) {
    OnlineMatch match;
    match.start();
    match.menu.game().gameSceneStarted = false;  // left, as the results window's button leaves
    match.start();
    ASSERT_EQ(match.ledger.waiting.size(), 2u);

    match.answerFee(0, false);
    match.menu.device.runFor(1);
    EXPECT_TRUE(match.inGame());
    EXPECT_TRUE(match.rooms.seated);
    match.answerFee(1, false);
    match.menu.device.runFor(1);
    EXPECT_FALSE(match.inGame()) << "its own refusal still counts";
}

}  // namespace

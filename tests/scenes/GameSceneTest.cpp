// The game scene as the menu starts it: seating, colours, turns, finishes, placings,
// payment and the results window, played through by the automatic player.
#include <gtest/gtest.h>

#include "MatchFixture.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPawnController.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameFinishWindowController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "matchflow/PlayerAvatarController.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "matchflow/SeatOutcome.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace {

using match::GameManager;
using match::MyGameMode;
using match::MyGameType;
using matchflow::GameGUIController;

// A match on one phone, with no room behind it. The device owns the scene and everything in it,
// while gui is a borrowed pointer into the scene found by the constructor. Once another match is
// loaded on the same device the controller has to be looked up again, as the play-again test does.
struct LocalMatch {
    enum class Kind { Computer, PassAndPlay };
    platform::Device device{platform::Device::Options{"phone", 11, {}}};
    GameGUIController* gui = nullptr;

    // Every setting goes into GameManager before the start call, because the match is set up from
    // what stands there at that moment. The default prize of 180 coins is the sum the payment
    // tests expect in the ledger; passing Money{} makes the match a free one.
    LocalMatch(Kind kind, MyGameType type, MyGameMode mode = MyGameMode::Classic, int colour = 0,
               platform::Money prize = platform::Money::coins(180)) {
        // Instance() takes no device, so the scope names the device that the singletons work for.
        // That lets two matches stand side by side in one test, each with its own settings, as the
        // prize bar test has them.
        platform::Device::Scope scope(device);
        scenes::GameSceneBuilder::registerScenes(device);
        auto& gm = GameManager::Instance();
        gm.localPlayerId = "me";
        gm.nameMy = "Me";
        gm.type = type;
        gm.mode = mode;
        gm.chosenColour = colour;
        gm.currentWinningAmount = prize;
        // Only the computer branch sets offlineMode and roomOwner here; the other leaves both as
        // they are and goes straight to its own start call.
        if (kind == Kind::Computer) {
            gm.offlineMode = true;
            gm.roomOwner = true;
            online::OnlineManager::instance().PlayofflineMode();
        } else {
            online::OnlineManager::instance().PlayOfflineWithReal();
        }
        // The start call hands back no controller, so one frame is run before looking for it, and
        // a second one gives the new scene a frame before a test reads it. If no controller is
        // found, gui stays null, which the first test below asserts against.
        device.step();
        gui = device.findComponent<GameGUIController>();
        device.step();
    }
    // The scope ends on return, but the reference remains good: the GameManager belongs to the
    // device, not to the scope.
    GameManager& gm() {
        platform::Device::Scope scope(device);
        return GameManager::Instance();
    }
    // Hangs an AutoPlayer under the root of the running game scene, where it then takes part in
    // each frame. The result of findActive is used at once, so the scene must already be loaded,
    // which the constructor has seen to. Another seed gives another run of the match.
    void autoplay(std::uint64_t seed = 5) {
        platform::Device::Scope scope(device);
        device.findActive(scenes::GameSceneBuilder::kName)
            ->addChild("AutoPlayer")
            .addComponent<matchflow::AutoPlayer>(seed);
    }
    // Runs the device until the results window is up and returns false if the limit passes first,
    // so callers assert on the result before reading any placings. Without autoplay() nobody plays
    // for the local seat.
    bool playToResults(double limit = 4000) {
        return device.runUntil([&] { return gui->FinishWindowActive; }, limit, 0.1);
    }
};

// Seat index and board corner are two different things here. The seats are ordered by id, which
// puts "me" last at index 3, while the local player's pawns still stand at corner 0. Once the
// results are up, all four seats must have a place, not just the first three to finish.
TEST(GameScene, AComputerMatchSeatsTheLocalPlayerAtCornerZeroAndRunsToTheResults) {
    LocalMatch m(LocalMatch::Kind::Computer, MyGameType::FourPlayer);
    ASSERT_NE(m.gui, nullptr);
    ASSERT_EQ(m.gui->seatCount(), 4);
    // Byte order: "_BOT0" < "_BOT1" < "_BOT2" < "me".
    EXPECT_EQ(m.gui->seats()[3].id, "me");
    EXPECT_EQ(m.gui->localSeat(), 3);
    EXPECT_EQ(m.gui->seats()[0].name, "Computer 1");
    auto* mine = m.gui->seats()[3].pawn(0);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isMinePawn) << "the local player sits at corner 0";
    m.autoplay();
    ASSERT_TRUE(m.playToResults());
    EXPECT_EQ(m.gui->matchEnd().placedSeats().size(), 4u);
    EXPECT_TRUE(m.gui->localFinished());
}

TEST(GameScene, AFreeMatchAgainstTheComputerShowsNoPrizeBar) {
    // The two matches differ only in the prize: Money{} against the default of 180 coins. Both
    // phones are alive at the same time.
    LocalMatch free(LocalMatch::Kind::Computer, MyGameType::TwoPlayer, MyGameMode::Classic, 0, platform::Money{});
    EXPECT_FALSE(free.gui->PrizeTopBar->activeSelf()) << "nothing to win, no bar of 0";
    LocalMatch paid(LocalMatch::Kind::Computer, MyGameType::TwoPlayer);
    EXPECT_TRUE(paid.gui->PrizeTopBar->activeSelf());
}

// Colour 2 goes with a half turn of the board and with sprite "03", so the number in the sprite's
// name is one above the colour's index.
TEST(GameScene, AChosenColourTurnsTheBoardAndColoursTheLocalCorner) {
    LocalMatch m(LocalMatch::Kind::Computer, MyGameType::TwoPlayer, MyGameMode::Classic, 2);
    EXPECT_FLOAT_EQ(m.gui->ludoBoard->transform().rotation, 180.f);
    auto* local = m.gui->seats()[m.gui->localSeat()].pawn(0);
    EXPECT_EQ(local->pawnTop->get<platform::Image>()->sprite, "03");
}

TEST(GameScene, TwoSeatsSitOnTheDiagonalAndTheOtherCornersAreHidden) {
    LocalMatch m(LocalMatch::Kind::PassAndPlay, MyGameType::TwoPlayer);
    ASSERT_EQ(m.gui->seatCount(), 2);
    // With exactly two seats, 1 - localSeat is the other one: 0 gives 1 and 1 gives 0. The
    // assertion on the seat count above must hold first, or the index could fall outside the
    // seats.
    const auto& other = m.gui->seats()[1 - m.gui->localSeat()];
    // The local player has corner 0, so the opponent's dice and timer are those of corner 2,
    // straight across. Corners 1 and 3 have no seat, and their pawns must be inactive.
    EXPECT_EQ(other.dice, m.gui->PlayersLocalMultiDices[2]);
    EXPECT_EQ(other.timer, m.gui->PlayersTimers[2]);
    for (int corner : {1, 3})
        for (auto* pawn : m.gui->PlayersPawns[corner].objectsArray) EXPECT_FALSE(pawn->activeSelf());
    EXPECT_EQ(other.name, "Player 1");
}

// One kind of match to play to its end. The name becomes the last part of the test's name, so it
// has to be unique and made of letters, digits or underscores, as GoogleTest demands.
struct PlacingCase {
    const char* name;
    MyGameType type;
    LocalMatch::Kind kind;
};

// The fixture holds nothing itself. The match is built in the test body, since its constructor
// needs the kind and type from the parameter.
class WholeLocalMatch : public ::testing::TestWithParam<PlacingCase> {};

TEST_P(WholeLocalMatch, EndsWithEverySeatPlacedAndPaysOnlyTheWinner) {
    const auto& c = GetParam();
    LocalMatch m(c.kind, c.type);
    {
        platform::Device::Scope scope(m.device);
        // With this setting at 0 a win is not credited, so the ledger check below depends on the
        // 1. It is written after the scene has started and still counts, because it is needed only
        // when a seat finishes.
        m.device.preferences().setInt("Finishing", 1);
    }
    m.autoplay(17);
    ASSERT_TRUE(m.playToResults());
    EXPECT_EQ(static_cast<int>(m.gui->matchEnd().placedSeats().size()), m.gui->seatCount());
    platform::Device::Scope scope(m.device);
    auto& ledger = m.device.service<match::CoinLedger>();
    // The dice decide who wins, so the expected payment and text are worked out from the first
    // placed seat instead of being fixed. If "me" is first there must be one credit, and for any
    // other winner none, also when the phone is passed round.
    const bool localFirst = m.gui->seats()[m.gui->matchEnd().placedSeats()[0]].id == "me";
    EXPECT_EQ(ledger.credits.size(), localFirst ? 1u : 0u);
    auto& backend = m.device.service<match::GameBackend>();
    // A match on one phone must leave the record alone in both places where it is kept: the
    // updates sent to the backend and the phone's own preferences.
    for (const auto& update : backend.userDataUpdates) EXPECT_FALSE(update.values.contains("GamesPlayed"));
    EXPECT_EQ(m.device.preferences().getInt("GamesPlayed"), 0);
    const auto* crown = m.gui->avatarOf(m.gui->matchEnd().placedSeats()[0])->Crown;
    EXPECT_TRUE(crown->activeSelf());
    // This reads the text alone, not whether it is visible. On a phone passed round the text is
    // still "You Lost" after another seat's win, although the object that carries it is hidden, as
    // the headline test checks.
    EXPECT_EQ(m.gui->positionText->get<platform::Text>()->text, localFirst ? "" : "You Lost");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WholeLocalMatch,
    ::testing::Values(PlacingCase{"computer2", MyGameType::TwoPlayer, LocalMatch::Kind::Computer},
                      PlacingCase{"computer4", MyGameType::FourPlayer, LocalMatch::Kind::Computer},
                      PlacingCase{"passAndPlay2", MyGameType::TwoPlayer, LocalMatch::Kind::PassAndPlay},
                      PlacingCase{"passAndPlay4", MyGameType::FourPlayer, LocalMatch::Kind::PassAndPlay}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A key press is noticed in the next frame, hence a step after each press. The same key is pressed
// with the setting off and then on, so the setting alone makes the difference.
TEST(GameScene, TheHardwareKeyEFinishesNothingUnlessTheDeveloperSettingIsOn) {
    LocalMatch m(LocalMatch::Kind::Computer, MyGameType::TwoPlayer);
    platform::Device::Scope scope(m.device);
    m.device.service<platform::Keyboard>().press("e");
    m.device.step();
    EXPECT_TRUE(m.gui->matchEnd().placedSeats().empty());
    m.device.preferences().setInt(GameGUIController::kFinishKeySetting, 1);
    // The turn is read before the key is pressed, because finishing the seat may change whose turn
    // it is.
    const int current = m.gui->currentPlayerIndex;
    m.device.service<platform::Keyboard>().press("e");
    m.device.step();
    ASSERT_FALSE(m.gui->matchEnd().placedSeats().empty());
    EXPECT_EQ(m.gui->matchEnd().placedSeats()[0], current) << "the key finishes the seat whose turn it is";
    EXPECT_TRUE(m.gui->FinishWindowActive) << "with one seat left the match is over";
}

TEST(GameScene, TheKeyDEndsTheMatchDrawnOnlyWithTheDeveloperSetting) {
    LocalMatch m(LocalMatch::Kind::Computer, MyGameType::TwoPlayer);
    platform::Device::Scope scope(m.device);
    m.device.service<platform::Keyboard>().press("d");
    m.device.step();
    EXPECT_FALSE(m.gui->FinishWindowActive);
    m.device.preferences().setInt(GameGUIController::kFinishKeySetting, 1);
    m.device.service<platform::Keyboard>().press("d");
    m.device.step();
    EXPECT_TRUE(m.gui->FinishWindowActive);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with "Draw" and leaves open what follows it.
    EXPECT_EQ(m.gui->positionText->get<platform::Text>()->text.rfind("Draw", 0), 0u) << "the drawn end, nobody placed";
}

}  // namespace

namespace {

// A match against the computer whose seats are finished by direct calls, so a test picks the order
// of finishing without playing any moves. The match is built first, and only then is "Finishing"
// written to its device: 1 lets a win be credited, 0 does not.
struct Placing {
    LocalMatch m;
    explicit Placing(MyGameType type, int finishing = 1) : m(LocalMatch::Kind::Computer, type) {
        platform::Device::Scope scope(m.device);
        m.device.preferences().setInt("Finishing", finishing);
    }
    // The second argument says whether the finishing seat is the local player's, and is taken from
    // the id. An unknown id therefore goes through as somebody else's finish.
    void finish(const std::string& id) {
        platform::Device::Scope scope(m.device);
        m.gui->SetFinishGame(id, id == "me");
    }
    // The list belongs to the ledger on the device, so the reference shows later credits too and
    // lasts as long as this object.
    const std::vector<platform::Money>& credits() {
        platform::Device::Scope scope(m.device);
        return m.device.service<match::CoinLedger>().credits;
    }
    std::string note() { return m.gui->positionText->get<platform::Text>()->text; }
    // Gives the index into seats(), which is also what placedSeats() holds, so the two can be
    // compared directly.
    int seat(const std::string& id) { return m.gui->GetPlayerPosition(id); }
};

// With two seats a single finish settles everything: "me" is first, the one seat left takes second
// place, and the window opens. The credit is the match's whole prize, the default 180 coins.
TEST(Placings, TheLocalPlayerFirstAgainstTheComputerIsPaidAndTheWindowOpens) {
    Placing p(MyGameType::TwoPlayer);
    p.finish("me");
    EXPECT_TRUE(p.m.gui->FinishWindowActive) << "the computer seat is added second at once";
    EXPECT_EQ(p.m.gui->matchEnd().placedSeats(), (std::vector<int>{p.seat("me"), p.seat("_BOT0")}));
    EXPECT_EQ(p.credits(), std::vector<platform::Money>{platform::Money::coins(180)});
    EXPECT_EQ(p.note(), "") << "a win needs no more words than the headline's";
    EXPECT_TRUE(p.m.gui->stars->activeSelf());
}

TEST(Placings, AComputerSeatFirstLeavesTheLocalPlayerSecondWithNothingPaid) {
    Placing p(MyGameType::TwoPlayer);
    p.finish("_BOT0");
    EXPECT_TRUE(p.m.gui->FinishWindowActive);
    EXPECT_EQ(p.m.gui->matchEnd().placedSeats(), (std::vector<int>{p.seat("_BOT0"), p.seat("me")}));
    EXPECT_TRUE(p.credits().empty());
    EXPECT_EQ(p.note(), "You Lost");
    // The local seat already got second place when the computer finished. Reporting its finish
    // again must not add a third entry to the placings.
    p.finish("me");
    EXPECT_EQ(p.m.gui->matchEnd().placedSeats().size(), 2u) << "the local player is recorded once";
}

// One finish of four leaves three seats racing, so the match goes on and the button stands in for
// the window. It is LeaveGame that then brings up the results, in place of leaving the scene.
TEST(Placings, FirstOfFourWithOthersPlayingOffersTheWindowWithoutOpeningIt) {
    Placing p(MyGameType::FourPlayer, 0);
    p.finish("me");
    EXPECT_FALSE(p.m.gui->FinishWindowActive);
    EXPECT_TRUE(p.m.gui->TIPButtonObject->activeSelf());
    EXPECT_TRUE(p.credits().empty()) << "no credit unless the menu asked for it";
    platform::Device::Scope scope(p.m.device);
    p.m.gui->LeaveGame(false);
    EXPECT_TRUE(p.m.gui->FinishWindowActive) << "leaving after finishing reopens the results";
    const auto& window = *p.m.gui->GameFinishWindow;
    EXPECT_TRUE(window.placeIndicators[0]->activeSelf());
    // Slot 0 is the winner's row and has its place mark. Slots 1 to 3 belong to the seats without
    // a result, so they show an avatar but no mark.
    for (int slot = 1; slot < 4; ++slot) {
        EXPECT_TRUE(window.AvatarsMain[slot]->activeSelf()) << "the seats still racing are listed";
        EXPECT_FALSE(window.placeIndicators[slot]->activeSelf()) << "without a place they have not taken";
    }
}

// Four seats less one gives 3, however often the same seat is reported gone. If the repeat
// counted, two would be left after it and one after "_BOT2" leaves, and the match would end too
// early.
TEST(Placings, APlayerToldGoneTwiceLeavesOnce) {
    Placing p(MyGameType::FourPlayer);
    platform::Device::Scope scope(p.m.device);
    p.m.gui->OnPlayerDisconnected("_BOT1");
    p.m.gui->OnPlayerDisconnected("_BOT1");
    EXPECT_EQ(p.m.gui->activePlayers(), 3);
    p.m.gui->OnPlayerDisconnected("_BOT2");
    EXPECT_FALSE(p.m.gui->FinishWindowActive) << "two seats still race";
}

TEST(Placings, ADrawAfterTheLocalWinPaysNothingMore) {
    Placing p(MyGameType::FourPlayer);
    p.finish("me");
    platform::Device::Scope scope(p.m.device);
    // The win has already paid 180 coins. Ending the match drawn after that must add neither a
    // second credit nor a refund, and must give no places to the other three seats.
    p.m.gui->Stalemate();
    EXPECT_EQ(p.credits(), std::vector<platform::Money>{platform::Money::coins(180)});
    EXPECT_TRUE(p.m.device.service<match::CoinLedger>().refunds.empty());
    EXPECT_EQ(p.m.gui->matchEnd().placedSeats(), std::vector<int>{p.seat("me")}) << "the winner keeps his place";
}

TEST(Placings, AFinishOfAnUnknownSeatIsIgnored) {
    Placing p(MyGameType::TwoPlayer);
    // The count is taken before the call, so the test compares against this match's own number of
    // players and not a fixed one.
    const int active = p.m.gui->activePlayers();
    p.finish("nobody");
    EXPECT_EQ(p.m.gui->activePlayers(), active);
    EXPECT_TRUE(p.m.gui->matchEnd().placedSeats().empty());
}

TEST(Placings, TheHeadlineSaysWhoWonAndOnePhonePassedRoundNamesTheSeat) {
    {
        Placing p(MyGameType::TwoPlayer);
        p.finish("me");
        EXPECT_EQ(p.m.gui->GameFinishWindow->Headline->get<platform::Text>()->text, "You won");
        EXPECT_FALSE(p.m.gui->positionText->activeSelf()) << "nothing to add to the headline";
    }
    {
        Placing p(MyGameType::TwoPlayer);
        p.finish("_BOT0");
        EXPECT_EQ(p.m.gui->GameFinishWindow->Headline->get<platform::Text>()->text, "You Lost");
        EXPECT_FALSE(p.m.gui->positionText->activeSelf()) << "\"You Lost\" is not said twice";
    }
    LocalMatch m(LocalMatch::Kind::PassAndPlay, MyGameType::TwoPlayer);
    platform::Device::Scope scope(m.device);
    // Picks the seat that is not "me" and works only with two seats: if "me" is at 0 the other is
    // 1, otherwise it is 0.
    const auto& other = m.gui->seats()[m.gui->GetPlayerPosition("me") == 0 ? 1 : 0];
    m.gui->SetFinishGame(other.id, false);
    ASSERT_TRUE(m.gui->FinishWindowActive);
    EXPECT_EQ(m.gui->GameFinishWindow->Headline->get<platform::Text>()->text, other.name + " won");
    EXPECT_FALSE(m.gui->positionText->activeSelf()) << "no seat of a phone passed round is told it lost";
}

// Only a win is celebrated: the confetti box and the winner's gold row. Otherwise the box is
// plain and the player's own row is marked without gold; on one phone passed round no row is
// anybody's own.
TEST(Placings, TheWindowCelebratesOnlyAWin) {
    using Window = matchflow::GameFinishWindowController;
    struct Case {
        const char* what;
        LocalMatch::Kind kind;
        const char* firstId;  // "" for a draw with nobody placed; "other" for the other person
        const char* box;
        const char* ownRow;     // the background of the local seat's row, "" for none
        const char* winnerRow;  // the background of the first-placed seat's row, "" for none
    };
    const Case cases[] = {
        {"a win", LocalMatch::Kind::Computer, "me", Window::kWinBox, Window::kWinnerRow, Window::kWinnerRow},
        {"a loss", LocalMatch::Kind::Computer, "_BOT0", Window::kPlainBox, Window::kOwnRow, ""},
        {"a draw", LocalMatch::Kind::Computer, "", Window::kPlainBox, Window::kOwnRow, ""},
        {"one phone", LocalMatch::Kind::PassAndPlay, "other", Window::kWinBox, "", Window::kWinnerRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalMatch m(c.kind, MyGameType::TwoPlayer);
        platform::Device::Scope scope(m.device);
        std::string first = c.firstId;
        // The other person's id is not written in the table, so it is looked up in the match once
        // the seats exist. An empty id stays empty and leads to the draw below.
        if (first == "other") first = m.gui->seats()[m.gui->GetPlayerPosition("me") == 0 ? 1 : 0].id;
        if (first.empty())
            m.gui->Stalemate();
        else
            m.gui->SetFinishGame(first, first == "me");
        ASSERT_TRUE(m.gui->FinishWindowActive);
        const auto& window = *m.gui->GameFinishWindow;
        // Finds a seat's row by the name shown in it, because rows stand in the order of the
        // results and not of the seats. A row whose background is hidden gives "", the table's
        // value for none. If no visible row has the name, the test fails and "?" is returned,
        // which equals none of the expected values.
        auto backgroundOf = [&](const std::string& id) -> std::string {
            const auto& name = m.gui->seats()[m.gui->GetPlayerPosition(id)].name;
            for (int slot = 0; slot < Window::kSlots; ++slot) {
                if (!window.AvatarsMain[slot]->activeSelf() || window.Names[slot]->get<platform::Text>()->text != name)
                    continue;
                const auto* row = window.Backgrounds[slot];
                return row->activeSelf() ? row->get<platform::Image>()->sprite : "";
            }
            ADD_FAILURE() << "no row for " << id;
            return "?";
        };
        EXPECT_EQ(window.Box->get<platform::Image>()->sprite, c.box);
        EXPECT_EQ(backgroundOf("me"), c.ownRow);
        // A draw has no first-placed seat, so there is no winner's row to look for.
        if (!first.empty()) {
            EXPECT_EQ(backgroundOf(first), c.winnerRow);
        }
    }
}

// Each seat's row says what it came away with in a paid room (the winner's prize, a lost fee,
// a fee returned in a draw) and, for a seat that is out, how it went; a leave or a removal that
// decided the match is said under the headline. A match for nothing says nothing of coins.
TEST(Placings, EachRowSaysTheSeatsOwnOutcomeAndALeaverIsNamed) {
    using testing_support::Kind;
    // A loser's row shows the entry fee of 10 behind the minus sign that SeatOutcome defines,
    // while the winner's shows the prize, "+18". Both sums are set on the setup below.
    const std::string lost = std::string(matchflow::SeatOutcome::kMinus) + "10";
    // The function in end brings the match to its close. The rows are listed by slot, and their
    // number says how many slots must be in use; place 0 means no place mark. Expected ids and
    // names carry a letter before the seat's given id: "alice" on seat 0 is "aalice" and "bob" on
    // seat 1 is "bbob".
    struct Case {
        const char* what;
        Kind kind;
        std::function<void(GameGUIController&)> end;
        const char* headline;
        const char* note;
        std::vector<std::tuple<std::string, int, std::string, std::string>> rows;  // name, place, outcome, gone
        bool serviceNote;
    };
    const Case cases[] = {
        {"a win",
         Kind::Online,
         [](GameGUIController& g) { g.SetFinishGame("aalice", true); },
         "You won",
         "",
         {{"aalice", 1, "+18", ""}, {"bbob", 2, lost, ""}},
         true},
        {"a loss",
         Kind::Online,
         [](GameGUIController& g) { g.SetFinishGame("bbob", false); },
         "You Lost",
         "You Lost",
         {{"bbob", 1, "+18", ""}, {"aalice", 2, lost, ""}},
         true},
        {"a draw",
         Kind::Online,
         [](GameGUIController& g) { g.Stalemate(); },
         "Draw",
         "Draw: entry fee returned",
         {{"aalice", 0, "fee returned", ""}, {"bbob", 0, "fee returned", ""}},
         true},
        {"a forfeit",
         Kind::Online,
         [](GameGUIController& g) { g.OnPlayerDisconnected("bbob"); },
         "You won",
         "bbob left the match",
         {{"aalice", 1, "+18", ""}, {"bbob", 0, lost, "left the match"}},
         true},
        {"taken out",
         Kind::Online,
         [](GameGUIController& g) {
             // The event carries the seat's number and not its id; seat 1 is "bbob". It must be an
             // int32, the type the event's content is given in here.
             g.OnEvent({match::rules::SeatTimedOut, std::int32_t{1}, 0});
         },
         "You won",
         "bbob was taken out after 5 missed turns",
         {{"aalice", 1, "+18", ""}, {"bbob", 0, lost, "taken out: 5 missed turns"}},
         true},
        {"a free match",
         Kind::Computer,
         [](GameGUIController& g) { g.SetFinishGame("ame", true); },
         "You won",
         "",
         {{"ame", 1, "", ""}, {"b_BOT0", 2, "", ""}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestRoom room;
        testing_support::MatchSetup setup;
        setup.kind = c.kind;
        if (c.kind == Kind::Online) {
            setup.seatIds = {"alice", "bob"};
            setup.fee = platform::Money::coins(10);
            setup.prize = platform::Money::coins(18);
        }
        // Only an online match gets the room; the computer match is given none. The room is
        // declared before the phone, so it is destroyed after it and the phone's pointer stays
        // valid throughout.
        testing_support::Phone phone(setup, c.kind == Kind::Online ? &room : nullptr);
        platform::Device::Scope scope(phone.device);
        c.end(*phone.controller);
        phone.run(0.1);
        ASSERT_TRUE(phone.controller->FinishWindowActive);
        const auto& window = *phone.controller->GameFinishWindow;
        auto text = [](const platform::SceneObject* o) { return o->get<platform::Text>()->text; };
        EXPECT_EQ(text(window.Headline), c.headline);
        EXPECT_EQ(text(window.Note), c.note);
        EXPECT_EQ(window.ServiceNote->activeSelf(), c.serviceNote);
        // Goes through all slots, not just the expected rows, so a row too many fails as well.
        // With two rows, slots 0 and 1 must be active and the rest inactive, and those are then
        // skipped.
        for (int slot = 0; slot < matchflow::GameFinishWindowController::kSlots; ++slot) {
            const bool used = slot < static_cast<int>(c.rows.size());
            ASSERT_EQ(window.AvatarsMain[slot]->activeSelf(), used) << "slot " << slot;
            if (!used) continue;
            const auto& [name, place, outcome, gone] = c.rows[static_cast<std::size_t>(slot)];
            EXPECT_EQ(text(window.Names[slot]), name);
            EXPECT_EQ(window.placeIndicators[slot]->activeSelf(), place > 0) << name;
            if (place > 0) {
                EXPECT_EQ(window.placeIndicators[slot]->get<platform::Image>()->sprite,
                          "place_" + std::to_string(place));
            }
            EXPECT_EQ(text(window.Outcomes[slot]), outcome) << name;
            EXPECT_EQ(text(window.Gone[slot]), gone) << name;
        }
    }
}

// In a room a computer seat is shown as one, on its seat and in the results, so a player knows
// whom he plays; against the computer on one phone every opponent is one and none is marked.
TEST(Placings, ARoomsComputerSeatWearsItsMarkOnItsSeatAndInTheResults) {
    using testing_support::Kind;
    // Both cases have a computer on seat 1, with the same id. Only the kind of match differs, so
    // that alone decides whether the mark is shown.
    struct Case {
        const char* what;
        Kind kind;
        std::vector<std::string> seatIds;
        bool marked;
    };
    const Case cases[] = {
        {"a paid room", Kind::Online, {"alice", "_BOT0"}, true},
        {"one phone", Kind::Computer, {"me", "_BOT0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestRoom room;
        testing_support::MatchSetup setup;
        setup.kind = c.kind;
        setup.seatIds = c.seatIds;
        if (c.kind == Kind::Online) {
            setup.fee = platform::Money::coins(10);
            setup.prize = platform::Money::coins(18);
        }
        testing_support::Phone phone(setup, c.kind == Kind::Online ? &room : nullptr);
        platform::Device::Scope scope(phone.device);
        for (int s = 0; s < 2; ++s) {
            const auto* avatar = phone.controller->avatarOf(s);
            ASSERT_NE(avatar, nullptr);
            // Seat 0 is a person in both cases and must stay unmarked; seat 1 is marked only in
            // the room.
            EXPECT_EQ(avatar->ComputerMark->activeSelf(), c.marked && s == 1) << "seat " << s;
        }
        phone.controller->SetFinishGame(phone.ids[0], true);
        phone.run(0.1);
        ASSERT_TRUE(phone.controller->FinishWindowActive);
        const auto& window = *phone.controller->GameFinishWindow;
        for (int slot = 0; slot < 2; ++slot) {
            // The row of the computer is recognised by its name, which equals the seat's id on
            // this phone, so the check does not depend on the slot it landed in.
            const bool computer = window.Names[slot]->get<platform::Text>()->text == phone.ids[1];
            EXPECT_EQ(window.ComputerMarks[slot]->activeSelf(), c.marked && computer) << "slot " << slot;
        }
    }
}

// After a match on this phone the results offer the same kind of match again: against the
// computer or passed round, with the same rule set, seats, colour and players. A room's match
// is found again through the menu's tables.
TEST(Placings, PlayAgainStartsTheSameKindOfMatchAgain) {
    // Mode and colour differ from the defaults of LocalMatch, Classic and 0, in both cases. A
    // second match that fell back to defaults would therefore be noticed.
    struct Case {
        const char* what;
        LocalMatch::Kind kind;
        MyGameType type;
        MyGameMode mode;
        int colour;
    };
    const Case cases[] = {
        {"against the computer", LocalMatch::Kind::Computer, MyGameType::FourPlayer, MyGameMode::Master, 2},
        {"passed round", LocalMatch::Kind::PassAndPlay, MyGameType::TwoPlayer, MyGameMode::Quick, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalMatch m(c.kind, c.type, c.mode, c.colour, platform::Money{});
        platform::Device::Scope scope(m.device);
        std::vector<std::string> names;
        for (const auto& seat : m.gui->seats()) names.push_back(seat.name);
        m.gui->Stalemate();
        ASSERT_TRUE(m.gui->playAgainButton->activeSelf());
        // The number of scene loads is noted before the tap. One more afterwards proves that the
        // scene was loaded anew, exactly once, which the scene's name alone could not show.
        const auto loads = m.device.sceneLoads();
        ASSERT_TRUE(m.gui->playAgainButton->get<platform::Button>()->tap());
        m.device.step();
        m.device.step();
        ASSERT_EQ(m.device.sceneLoads(), loads + 1);
        EXPECT_EQ(m.device.activeScene(), scenes::GameSceneBuilder::kName);
        // From here on m.gui belongs to the scene that was replaced, so the new match's controller
        // is fetched from the device and used for all checks that follow.
        auto* again = m.device.findComponent<GameGUIController>();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->FinishWindowActive);
        EXPECT_TRUE(again->matchEnd().placedSeats().empty()) << "a match from its start";
        const auto& match = again->config();
        EXPECT_EQ(match.type, c.type);
        EXPECT_EQ(match.mode, c.mode);
        EXPECT_EQ(match.chosenColour, c.colour);
        EXPECT_EQ(match.passAndPlay(), c.kind == LocalMatch::Kind::PassAndPlay);
        EXPECT_EQ(match.isPlayingWithComputer, c.kind == LocalMatch::Kind::Computer);
        std::vector<std::string> namesAgain;
        for (const auto& seat : again->seats()) namesAgain.push_back(seat.name);
        EXPECT_EQ(namesAgain, names) << "the same players";
    }
    testing_support::TestRoom room;
    testing_support::MatchSetup online;
    online.kind = testing_support::Kind::Online;
    online.seatIds = {"alice", "bob"};
    testing_support::Phone phone(online, &room);
    platform::Device::Scope scope(phone.device);
    phone.controller->Stalemate();
    EXPECT_FALSE(phone.controller->playAgainButton->activeSelf()) << "not after a room's match";
}

// Only a room's match counts in the player's record (as on the server, whose count the menu's
// statistics show), and the player's window in a match says so.
TEST(Placings, OnlyARoomsMatchCountsInThePlayersRecord) {
    for (const auto kind : {testing_support::Kind::Online, testing_support::Kind::Computer}) {
        const bool online = kind == testing_support::Kind::Online;
        SCOPED_TRACE(online ? "in a room" : "against the computer");
        testing_support::TestRoom room;
        testing_support::MatchSetup setup;
        setup.kind = kind;
        if (online) setup.seatIds = {"alice", "bob"};
        testing_support::Phone phone(setup, online ? &room : nullptr);
        platform::Device::Scope scope(phone.device);
        // The local player on seat 0 wins in both kinds of match, so the result is the same and
        // only the kind can change what is counted.
        phone.controller->SetFinishGame(phone.ids[0], true);
        const auto& backend = phone.device.service<match::GameBackend>();
        bool counted = false;
        // GamesPlayed may come in any of several updates, so one that contains it is enough to set
        // the flag, and later ones without it do not clear it.
        for (const auto& update : backend.userDataUpdates) counted |= update.values.contains("GamesPlayed");
        EXPECT_EQ(counted, online);
        EXPECT_EQ(phone.device.preferences().getInt("GamesPlayed"), online ? 1 : 0);
        // The caption must be there in both kinds of match. It is checked with activeInHierarchy,
        // so the window around it has to be open too.
        phone.controller->playerInfo->ShowPlayerInfo(0);
        const auto* caption = phone.controller->PlayerInfoWindow->find("Box/OnlineOnly");
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->activeInHierarchy());
        EXPECT_EQ(caption->get<platform::Text>()->text, "Only online matches are counted here.");
    }
}

TEST(Placings, BackAsksBeforeLeavingAndStayKeepsTheMatch) {
    Placing p(MyGameType::TwoPlayer, 0);
    auto& dialog = *p.m.gui->leaveDialog;
    platform::Device::Scope scope(p.m.device);
    p.m.device.service<platform::Keyboard>().press("back");
    p.m.device.step();
    ASSERT_TRUE(dialog.shown());
    p.m.device.service<platform::Keyboard>().press("back");
    p.m.device.step();
    EXPECT_FALSE(dialog.shown()) << "a second back answers Stay";
    // A second of running time would let a delayed leave come through; the game scene must still
    // be the active one after it.
    p.m.device.runFor(1);
    EXPECT_EQ(p.m.device.activeScene(), scenes::GameSceneBuilder::kName);
    p.m.gui->askToLeave();
    // act() gives the dialog's other answer, to leave. The dialog goes with the game scene, so it
    // is not touched after the step that brings the menu.
    dialog.act();
    p.m.device.step();
    EXPECT_EQ(p.m.device.activeScene(), "MenuScene");
}

// Only a paid match in a room took a fee that leaving loses; the menu's "Finishing" setting
// (a table was chosen) makes no match on one phone a paid one.
TEST(Placings, TheLeaveDialogSaysWhatIsTrueForEachKindOfMatch) {
    using testing_support::Kind;
    // The fee alone separates the free room from the paid one, and its amount, 10, must appear in
    // the question. An empty fee stands for a match that cost nothing.
    struct Case {
        const char* what;
        Kind kind;
        platform::Money fee;
        const char* question;
    };
    const Case cases[] = {
        {"against the computer", Kind::Computer, {}, "Leave the match? It is free: nothing is lost."},
        {"passed round", Kind::PassAndPlay, {}, "End the match for everyone? It is free: nothing is lost."},
        {"a free room", Kind::Online, {}, "Leave the match? It is free: nothing is lost."},
        {"a paid room", Kind::Online, platform::Money::coins(10), "Leave the match? Your entry fee of 10 is lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestRoom room;
        testing_support::MatchSetup setup;
        setup.kind = c.kind;
        setup.fee = c.fee;
        if (c.kind == Kind::PassAndPlay) setup.seatIds = {"me", "_BOT0"};
        if (c.kind == Kind::Online) setup.seatIds = {"alice", "bob"};
        testing_support::Phone phone(setup, c.kind == Kind::Online ? &room : nullptr);
        platform::Device::Scope scope(phone.device);
        // The setting is 1 in all four cases and is written before the dialog is asked for, so a
        // question that relied on it would wrongly speak of a fee in the three free ones.
        phone.device.preferences().setInt("Finishing", 1);
        phone.controller->askToLeave();
        ASSERT_TRUE(phone.controller->leaveDialog->shown());
        EXPECT_EQ(phone.controller->leaveDialog->text(), c.question);
    }
}

// Tries each picture the player can have here, 1 to 22, on a fresh device with its own seed. The
// pictures are drawn by chance, so one run would prove little. They are read right after the start
// call, with no frame in between.
TEST(GameScene, AComputerSeatNeverWearsThePlayersPicture) {
    for (int avatar = 1; avatar <= 22; ++avatar) {
        platform::Device device{platform::Device::Options{"phone", static_cast<std::uint64_t>(avatar), {}}};
        platform::Device::Scope scope(device);
        scenes::GameSceneBuilder::registerScenes(device);
        auto& gm = GameManager::Instance();
        // Numbers below 10 get a leading zero: 9 becomes "avatar_09" and 10 becomes "avatar_10".
        gm.avatarMy = platform::cat(avatar < 10 ? "avatar_0" : "avatar_", avatar);
        gm.type = MyGameType::FourPlayer;
        online::OnlineManager::instance().PlayofflineMode();
        // A seat without a picture counts as "", which can't equal the player's picture because
        // that name is not empty.
        for (const auto& picture : gm.opponentsAvatars) EXPECT_NE(picture.value_or(""), gm.avatarMy);
        // The computer seats a room fills draw alike.
        for (int draw = 0; draw < 30; ++draw) EXPECT_NE(online::OnlineManager::computerPicture(), gm.avatarMy);
    }
}

}  // namespace

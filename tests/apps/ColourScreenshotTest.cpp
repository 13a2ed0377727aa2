// The colour a player chooses, seen on a screenshot of the game scene: the board turns so the
// chosen colour's yard is the player's corner, and every seat's pawns match the yard they sit in
// and the colour the match reports for the seat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/driver/LocalMatch.hpp"
#include "match/GameManager.hpp"
#include "match/LudoPawnController.hpp"
#include "match/PlayerObject.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "render/Pixels.hpp"
#include "scenes/BoardLayout.hpp"

namespace {

using scenes::BoardLayout;

constexpr const char* kColourNames[] = {"blue", "red", "green", "yellow"};

// Which pawn colour a pixel shows (0 blue, 1 red, 2 green, 3 yellow), or -1 for none of them.
int colourShown(SDL_Color c) {
    const int r = c.r, g = c.g, b = c.b;
    if (b > r + 40 && b > g + 20) return 0;
    if (r > g + 60 && r > b + 60) return 1;
    if (g > r + 40 && g > b + 40) return 2;
    if (r > b + 80 && g > b + 60) return 3;
    return -1;
}

// A point of a corner's yard frame: beside the white panel, halfway up.
platform::Vec2 yardFrame(const platform::SceneObject& board, int corner) {
    const auto centre = BoardLayout::yardCentre(corner);
    const float outward = (centre.x < 0 ? -2.5f : 2.5f) * BoardLayout::kCellSize;
    const platform::Vec2 origin = board.worldPosition();
    return {origin.x + centre.x + outward, origin.y + centre.y};
}

struct ColourCase {
    int colour;
    bool againstComputer;
};

class ChosenColour : public ::testing::TestWithParam<ColourCase> {
protected:
    void SetUp() override { platform::Log::setConsole(false); }
    void TearDown() override { platform::Log::setConsole(true); }
};

TEST_P(ChosenColour, TurnsTheBoardToThePlayerAndColoursEverySeatLikeItsYard) {
    const ColourCase c = GetParam();
    platform::Device device{platform::Device::Options{"phone", 3, {}}};
    ASSERT_TRUE(apps::LocalMatch::start(device, {c.againstComputer, 4, match::MyGameMode::Classic, c.colour}));
    device.step();
    // The process id keeps runs of other checkouts at the same time off this file.
    const auto png = std::filesystem::path(::testing::TempDir()) /
                     ("colour_" + std::to_string(::getpid()) + "_" + std::to_string(c.colour) +
                      (c.againstComputer ? "_computer" : "_local") + ".png");
    ASSERT_TRUE(platform::saveScreenshot(device, platform::AssetCatalog(), png, 540, 960));
    const Pixels shot = Pixels::fromPng(png);
    std::filesystem::remove(png);
    ASSERT_TRUE(shot.valid());

    platform::Device::Scope scope(device);
    auto* gui = device.findComponent<matchflow::GameGUIController>();
    const auto* board = device.findAnywhere("GameSpecific");
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(board, nullptr);
    const auto& seats = gui->seats();
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(gui->colourOf(gui->localSeat()), c.colour) << "the player has the colour chosen";
    for (int seat = 0; seat < 4; ++seat) {
        const int corner = gui->cornerOf(seat);
        const int reported = gui->colourOf(seat);
        SCOPED_TRACE(std::string("seat ") + std::to_string(seat) + " at corner " + std::to_string(corner) + ", " +
                     kColourNames[reported]);
        const SDL_Color yard = shot.atWorld(yardFrame(*board, corner));
        EXPECT_EQ(colourShown(yard), reported) << "yard shows " << show(yard);
        for (int slot = 0; slot < 4; ++slot) {
            const auto* pawn = seats[static_cast<std::size_t>(seat)].pawn(slot);
            ASSERT_NE(pawn, nullptr);
            const SDL_Color drawn = shot.atWorld(pawn->object().worldPosition());
            EXPECT_EQ(colourShown(drawn), reported) << "pawn " << slot << " shows " << show(drawn);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryColour, ChosenColour,
                         ::testing::Values(ColourCase{0, true}, ColourCase{1, true}, ColourCase{2, true},
                                           ColourCase{3, true}, ColourCase{1, false}, ColourCase{3, false}),
                         [](const auto& testCase) {
                             return std::string(kColourNames[testCase.param.colour]) +
                                    (testCase.param.againstComputer ? "AgainstTheComputer" : "PassAndPlay");
                         });

}  // namespace

#pragma once
// The results window: the finished seats by placing, then the seats still playing; in a
// draw those have no placing and no prize is shown for them. Only a win is celebrated (the
// confetti box, the winner's row in gold); a loss or a draw shows the plain box, and the
// player's own row is only marked as his.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class SceneObject;
}
namespace match {
class PlayerObject;
struct MatchConfig;
}  // namespace match

namespace matchflow {

class GameFinishWindowController : public platform::Component {
public:
    static constexpr int kSlots = 4;
    static constexpr const char* kWinBox = "results_panel";
    static constexpr const char* kPlainBox = "results_panel_plain";
    static constexpr const char* kWinnerRow = "result_highlight";
    static constexpr const char* kOwnRow = "result_mine";
    platform::SceneObject* Window = nullptr;
    platform::SceneObject* Box = nullptr;       // shows kWinBox or kPlainBox
    platform::SceneObject* Headline = nullptr;  // "You won", "You Lost", or on one phone who won
    platform::SceneObject* Note = nullptr;      // the match controller's line beneath it
    std::array<platform::SceneObject*, kSlots> AvatarsMain{};
    std::array<platform::SceneObject*, kSlots> AvatarsImage{};
    std::array<platform::SceneObject*, kSlots> Names{};
    std::array<platform::SceneObject*, kSlots> Backgrounds{};
    std::array<platform::SceneObject*, kSlots> placeIndicators{};
    std::array<platform::SceneObject*, 2> PrizeMainObjects{};
    std::array<platform::SceneObject*, 2> prizeText{};

    // `match` is the running match's configuration (a phone passed round has no "you").
    void showWindow(const match::MatchConfig& match, const std::vector<match::PlayerObject*>& playersFinished,
                    const std::vector<match::PlayerObject*>& otherPlayers, platform::Money firstPlacePrize,
                    platform::Money secondPlacePrize, bool drawn = false);

protected:
    void onStart() override;

private:
    std::string headlineFor(const match::MatchConfig& match, const std::vector<match::PlayerObject*>& playersFinished,
                            bool drawn) const;
    // The seat whose win this phone celebrates: the local player's first place, or on one
    // phone passed round whoever came first.
    static const match::PlayerObject* celebratedWinner(const match::MatchConfig& match,
                                                       const std::vector<match::PlayerObject*>& playersFinished);
    void fillSlot(int slot, const match::PlayerObject& seat, const match::MatchConfig& match,
                  const match::PlayerObject* winner);
};

}  // namespace matchflow

#pragma once
// The results window: one row per seat (the finished seats by placing, then the seats still
// playing, then those who left), each with its place, what it came away with and, for a seat
// that left, how it went. Only a win is celebrated (the confetti box, the winner's row in
// gold); a loss or a draw shows the plain box, and the player's own row is only marked as his.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"
#include "platform/Image.hpp"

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
    static constexpr platform::Colour kGainInk{1, 0.85f, 0.3f, 1};
    static constexpr platform::Colour kLossInk{1, 0.6f, 0.6f, 1};

    // One seat's line of the results.
    struct Row {
        const match::PlayerObject* seat = nullptr;
        int place = 0;          // 1 for first; 0 for a seat not placed (still racing, drawn, gone)
        std::string outcome;    // what it came away with ("+18", "−10", "fee returned"), or nothing
        std::string gone;       // how a seat that is out of the match went ("left the match")
        bool computer = false;  // a room's computer seat, which wears its mark
    };

    platform::SceneObject* Window = nullptr;
    platform::SceneObject* Box = nullptr;          // shows kWinBox or kPlainBox
    platform::SceneObject* Headline = nullptr;     // "You won", "You Lost", or on one phone who won
    platform::SceneObject* Note = nullptr;         // the match controller's line beneath it
    platform::SceneObject* ServiceNote = nullptr;  // the house's share, in a paid match
    std::array<platform::SceneObject*, kSlots> AvatarsMain{};
    std::array<platform::SceneObject*, kSlots> AvatarsImage{};
    std::array<platform::SceneObject*, kSlots> Names{};
    std::array<platform::SceneObject*, kSlots> Outcomes{};
    std::array<platform::SceneObject*, kSlots> Gone{};
    std::array<platform::SceneObject*, kSlots> ComputerMarks{};
    std::array<platform::SceneObject*, kSlots> Backgrounds{};
    std::array<platform::SceneObject*, kSlots> placeIndicators{};
    std::array<platform::Sprite, kSlots + 1> placeSprites{};  // by place; [0] is not shown

    // `match` is the running match's configuration (a phone passed round has no "you"); `paid`
    // when the match took an entry fee.
    void showWindow(const match::MatchConfig& match, const std::vector<Row>& rows, bool drawn, bool paid);

protected:
    void onStart() override;

private:
    static const match::PlayerObject* firstPlaced(const std::vector<Row>& rows);
    std::string headlineFor(const match::MatchConfig& match, const match::PlayerObject* first, bool drawn) const;
    // The seat whose win this phone celebrates: the local player's first place, or on one
    // phone passed round whoever came first.
    static const match::PlayerObject* celebratedWinner(const match::MatchConfig& match,
                                                       const match::PlayerObject* first);
    void fillSlot(int slot, const Row& row, const match::MatchConfig& match, const match::PlayerObject* winner);
};

}  // namespace matchflow

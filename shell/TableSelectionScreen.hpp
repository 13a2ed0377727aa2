#pragma once
// The table selection: the mode switches, the player count, the list of tables the backend
// offers (fee, winning and, for a table with an opening window, when it opens), the tap on a
// row that chooses its table (the header then shows its fee and winning), the row's own play
// button that plays its table at once, and the play button for the chosen table, with their
// guards (a table must be chosen; the balance must cover the fee).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/MatchTypes.hpp"
#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace backend {
class APIManager;
struct TableEntry;
}  // namespace backend
namespace platform {
class Button;
class Dialog;
class Image;
class SceneObject;
class ScrollView;
class Text;
}  // namespace platform

namespace shell {

class TableSelectionScreen : public platform::Component {
public:
    static constexpr double kPlayerCountSeconds = 0.5;
    static constexpr int kModes = 3;
    static constexpr std::array<match::MyGameMode, kModes> modes{match::MyGameMode::Classic, match::MyGameMode::Quick,
                                                                 match::MyGameMode::Master};
    static constexpr platform::Colour kTableInk{1, 1, 1, 1};
    static constexpr platform::Colour kSelectedInk{0.45f, 0.95f, 0.5f, 1};

    // One table's row as the scene makes it: tapped, it chooses its table; its play button
    // plays it; a table outside its opening window shows when it opens instead.
    struct TableButton {
        platform::SceneObject* root = nullptr;
        platform::Text* fee = nullptr;
        platform::Text* winning = nullptr;
        platform::Text* time = nullptr;
        platform::Image* background = nullptr;
        platform::Button* button = nullptr;
        platform::Button* play = nullptr;
    };

    // Set by the scene.
    backend::APIManager* api = nullptr;
    platform::Text* TitleText = nullptr;
    platform::SceneObject* chosenStake = nullptr;  // the chosen table's fee and winning
    platform::SceneObject* choiceHint = nullptr;   // in their place while no table is chosen
    platform::Text* bidText = nullptr;
    platform::Text* winText = nullptr;
    std::array<platform::Image*, kModes> Toggles{};  // their selected look is the green tint
    platform::SceneObject* listContent = nullptr;
    platform::ScrollView* listView = nullptr;  // scrolls listContent when the tables run past it
    platform::SceneObject* emptyListNote = nullptr;
    platform::Dialog* dialog = nullptr;  // select a table first, not enough coins
    std::function<TableButton(platform::SceneObject& list, int position)> makeTableButton;
    // Starts the match once the guards pass; the menu gives it.
    std::function<void()> startMatch;
    // With a friend challenged, the table chosen makes a private room for him instead.
    std::function<void(const std::string& friendId)> startChallenge;
    // Opens the store from the not-enough-coins dialog.
    std::function<void()> openStore;
    // The phone's clock as date and time texts; tests fix them.
    std::function<std::string()> today;
    std::function<std::string()> now;

    int playerCountChoice = 0;  // the list shown: 0 two players, 1 four players

    void SetNoOfPlayers(int index);
    void ChangeGameMode(int toggle);
    void ChangeBettingAmount(int x);
    void ShowBettingText();
    // The play button: the chosen table.
    void CheckValidation();
    void startGame();
    // Rebuilds the list from the tables the backend gave.
    void OnPlan(bool istwo);
    void HideThisScreen();
    // Asks the backend for the tables again and shows the list of the chosen player count
    // once more (the empty list's "Try again").
    void Reconnect();
    // The fixed table button: plays the first open table of the list shown, with the same
    // guards as a chosen table; answers false when no table of that list is open.
    bool playFirstOpenTable();
    // The next table played challenges this friend (the friend list's "Challenge"); leaving
    // the screen forgets the challenge.
    void challengeFriend(const std::string& friendId, const std::string& name);
    bool inviteFriendActivated() const { return !challengedFriendID_.empty(); }
    // The row at this position was tapped: its table is chosen.
    void tapTable(int position);
    // The row's play button: its table is chosen and played.
    void playTable(int position);
    // A table of the list shown is chosen (until the list or the screen changes).
    bool hasChosenTable() const { return chosenPosition() >= 0; }
    const std::vector<TableButton>& tableButtons() const { return buttons_; }

protected:
    void onEnable() override;

private:
    platform::Task applyPlayerCount(int index);
    const std::vector<backend::TableEntry>* listOf(match::MyGameType type) const;
    const std::vector<backend::TableEntry>* listShown() const;
    bool isOpen(const backend::TableEntry& table) const;
    // Where the chosen table is in the list shown; -1 when none is (or it is gone from it).
    int chosenPosition() const;
    void forgetChoice();
    void showChoice();
    void showTitle();
    std::vector<TableButton> buttons_;
    std::string chosenTable_;  // its id
    bool shownTwo_ = true;     // the list shown is the two-player tables'
    std::string challengedFriendID_;
    std::string challengedFriendName_;
};

}  // namespace shell

/*
 * Turns the backend's table lists into rows and carries the player's pick through to a match.
 * SetNoOfPlayers picks the list and OnPlan builds its rows; a tap stores the table's id and copies
 * its stake into GameManager; CheckValidation copies the stake again and startGame compares the
 * fee with the balance before starting a match or a friend's challenge. The choice is held as an
 * id and its position is looked up when needed, so it survives a list that was read again. Rows
 * and list share positions, which is what the row callbacks rely on.
 */
#include "shell/TableSelectionScreen.hpp"

#include <utility>

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "online/ReferenceManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using match::GameManager;
using match::MyGameType;
using platform::cat;
using platform::Log;
using platform::setText;

// Resets the mode to the first one and redraws the title. The rows are not rebuilt here; that is
// left to SetNoOfPlayers.
void TableSelectionScreen::onEnable() {
    ChangeGameMode(0);
    showTitle();
}

void TableSelectionScreen::showTitle() {
    platform::Device::Scope scope(device());
    const auto type = GameManager::Instance().type;
    // A pending challenge takes precedence over the player count in the title.
    if (inviteFriendActivated()) return setText(TitleText, cat("Challenge ", challengedFriendName_));
    setText(TitleText, type == MyGameType::TwoPlayer    ? "Two Players"
                       : type == MyGameType::FourPlayer ? "Four Players"
                                                        : "Private Room");
}

void TableSelectionScreen::ChangeGameMode(int toggle) {
    // An index outside the three modes changes nothing, neither the stored mode nor the tints.
    if (toggle < 0 || toggle >= kModes) return;
    {
        platform::Device::Scope scope(device());
        GameManager::Instance().mode = modes[toggle];
    }
    for (int i = 0; i < kModes; ++i)
        if (Toggles[i]) Toggles[i]->colour = i == toggle ? kSelectedInk : kTableInk;
}

// Every type other than TwoPlayer gets the four-player list. The pointer leads into the api's own
// list, so callers fetch it afresh instead of keeping it.
const std::vector<backend::TableEntry>* TableSelectionScreen::listOf(MyGameType type) const {
    if (!api) return nullptr;
    return type == MyGameType::TwoPlayer ? &api->twoPlayerBetting : &api->fourPlayerBetting;
}

void TableSelectionScreen::SetNoOfPlayers(int index) {
    // The choice is noted at once, but the rows change only after the half-second wait in
    // applyPlayerCount; until then listShown still gives the earlier list.
    playerCountChoice = index;
    startSequence(applyPlayerCount(index));
}

platform::Task TableSelectionScreen::applyPlayerCount(int index) {
    co_await platform::realSeconds(kPlayerCountSeconds);
    if (index == 0 || index == 1) {
        {
            platform::Device::Scope scope(device());
            GameManager::Instance().type = index == 0 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
        }
        // The choice is dropped before the rebuild, so the new list opens with no table
        // highlighted. The stake is set after it, because ChangeBettingAmount reads the list that
        // OnPlan has just switched to.
        chosenTable_.clear();
        OnPlan(index == 0);
        // Until a table is chosen the list's first is the stake.
        ChangeBettingAmount(0);
    }
    showTitle();
}

bool TableSelectionScreen::isOpen(const backend::TableEntry& table) const {
    // A table the backend gives no opening day is always open.
    if (table.date.empty()) return true;
    using online::ReferenceManager;
    // The clock functions stand in for the phone's date and time when set. The day and the hours
    // must both match for the table to be open.
    const auto date = today ? today() : ReferenceManager::GetDate();
    const auto time = now ? now() : ReferenceManager::GetTime();
    return ReferenceManager::CheckDate(table.date, date) &&
           ReferenceManager::CheckTime(table.startTime, table.endTime, time);
}

void TableSelectionScreen::OnPlan(bool istwo) {
    for (auto& b : buttons_) device().destroyImmediate(*b.root);
    buttons_.clear();
    // Must be set before listShown is called, which picks the list by it.
    shownTwo_ = istwo;
    const auto* list = listShown();
    // The note shows both when there is no backend to ask and when its list is empty.
    platform::show(emptyListNote, !list || list->empty());
    if (list && listContent && makeTableButton) {
        for (const auto& table : *list) {
            // The number of rows made so far is the next row's position: with two rows in
            // buttons_, the third gets 2, the index of its table in the list. The listeners
            // capture this number, and tapTable checks it against the list again.
            const int position = static_cast<int>(buttons_.size());
            auto b = makeTableButton(*listContent, position);
            setText(b.fee, cat("Entry fee ", table.betting.bettingValue));
            setText(b.winning, cat("Winning ", table.betting.winningAmount));
            const bool open = isOpen(table);
            setText(b.time, open ? "" : cat("Opens ", table.date, "\n", table.startTime, " to ", table.endTime));
            if (b.button) {
                b.button->interactable = open;
                b.button->addListener([this, position] { tapTable(position); });
            }
            if (b.play) {
                platform::show(&b.play->object(), open);
                b.play->addListener([this, position] { playTable(position); });
            }
            buttons_.push_back(b);
        }
        if (listView) listView->fitContent();
    }
    // A table read again keeps its choice; one gone from the list is no longer chosen.
    if (!hasChosenTable()) chosenTable_.clear();
    showChoice();
}

const std::vector<backend::TableEntry>* TableSelectionScreen::listShown() const {
    return listOf(shownTwo_ ? MyGameType::TwoPlayer : MyGameType::FourPlayer);
}

// Searches by id because positions shift when the list is read again: if B is chosen in A, B and
// the new list holds only B, the answer goes from 1 to 0. An id that is gone gives -1, which
// callers treat as no choice.
int TableSelectionScreen::chosenPosition() const {
    const auto* list = listShown();
    if (!list || chosenTable_.empty()) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].tableId == chosenTable_) return static_cast<int>(i);
    return -1;
}

void TableSelectionScreen::forgetChoice() {
    chosenTable_.clear();
    showChoice();
}

// The highlight and the header follow the choice, whatever changed it.
void TableSelectionScreen::showChoice() {
    const int chosen = chosenPosition();
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        if (buttons_[i].background) buttons_[i].background->colour = i == chosen ? kSelectedInk : kTableInk;
    platform::show(chosenStake, chosen >= 0);
    platform::show(choiceHint, chosen < 0);
    ShowBettingText();
}

void TableSelectionScreen::tapTable(int position) {
    const auto* list = listShown();
    // A position the list no longer has (the plans were read again meanwhile) changes nothing.
    if (!list || position < 0 || position >= static_cast<int>(list->size())) return;
    chosenTable_ = (*list)[static_cast<std::size_t>(position)].tableId;
    // The stake follows the tap at once, so GameManager already holds this table's fee before play
    // is pressed.
    ChangeBettingAmount(position);
    showChoice();
    Log::info(cat("table chosen: ", position));
}

void TableSelectionScreen::playTable(int position) {
    tapTable(position);
    CheckValidation();
}

void TableSelectionScreen::ChangeBettingAmount(int x) {
    platform::Device::Scope scope(device());
    auto& gm = GameManager::Instance();
    const auto* list = listShown();
    // With an empty list or a position past its end, GameManager keeps the stake it had.
    if (!list || x < 0 || x >= static_cast<int>(list->size())) return;
    const auto& entry = (*list)[static_cast<std::size_t>(x)];
    // The seats come from the list shown, not from GameManager's type, so they match the table the
    // row belongs to.
    gm.table = match::TableChoice::listed(entry.tableId, entry.betting.bettingValue, entry.betting.winningAmount,
                                          match::seatsFor(shownTwo_ ? MyGameType::TwoPlayer : MyGameType::FourPlayer));
    gm.currentBettingIndex = x;
    gm.currentBetting = entry.betting;
    gm.currentBetAmount = entry.betting.bettingValue;
    gm.currentWinningAmount = entry.betting.winningAmount;
    gm.payoutCoins = gm.currentWinningAmount;
}

void TableSelectionScreen::ShowBettingText() {
    const auto* list = listShown();
    const int chosen = chosenPosition();
    // With nothing chosen the texts keep their old values; showChoice has hidden their panel by
    // then.
    if (!list || chosen < 0) return;
    const auto& betting = (*list)[static_cast<std::size_t>(chosen)].betting;
    setText(bidText, cat("Entry fee ", betting.bettingValue));
    setText(winText, betting.winningAmount.text());
}

void TableSelectionScreen::Reconnect() {
    if (api) api->Betting();
    // Goes through the ordinary player-count path, so the rows are rebuilt after its delay, with
    // the choice cleared and the first table's stake set.
    SetNoOfPlayers(playerCountChoice);
}

// Passes over closed tables: with the first closed and the next two open, position 1 is played.
// True means an open table was found, even if startGame then stops on the balance.
bool TableSelectionScreen::playFirstOpenTable() {
    const auto* list = listShown();
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        if (!isOpen((*list)[i])) continue;
        playTable(static_cast<int>(i));
        return true;
    }
    if (dialog) dialog->show("No table is open right now. Try again in a moment.");
    return false;
}

// The chosen table stays chosen after a start: a search cancelled comes back to it.
void TableSelectionScreen::CheckValidation() {
    const int chosen = chosenPosition();
    if (chosen < 0) {
        if (dialog) dialog->show(online::ReferenceManager::kChooseTableFirst);
        return;
    }
    // A private room's search may have set another stake meanwhile: the chosen table's is played.
    ChangeBettingAmount(chosen);
    startGame();
}

void TableSelectionScreen::startGame() {
    // Both amounts are copied out so that the scope is closed before the dialog or the start
    // callbacks run.
    platform::Money fee, balance;
    {
        platform::Device::Scope scope(device());
        const auto& gm = GameManager::Instance();
        fee = gm.currentBetAmount;
        balance = gm.coinsCount;
    }
    // A balance equal to the fee is enough: 100 coins pay for a fee of 100 but not 101. Nothing is
    // deducted here.
    if (fee > balance) {
        if (!dialog) return;
        const auto text = cat("Not enough coins. This table's entry fee is ", fee, "; you have ", balance, ".");
        if (openStore) {
            dialog->ask(text, "Add coins", openStore, "OK", platform::Dialog::Tone::Error);
        } else {
            dialog->show(text, platform::Dialog::Tone::Error);
        }
        return;
    }
    if (inviteFriendActivated()) {
        // The id is taken and cleared in one step before the callback, so the title goes back to
        // normal and the next table played starts an ordinary match. A refusal for too few coins
        // returns earlier and keeps the challenge.
        const auto friendId = std::exchange(challengedFriendID_, {});
        showTitle();
        if (startChallenge) startChallenge(friendId);
        return;
    }
    Log::info("not Private");
    if (startMatch) startMatch();
}

void TableSelectionScreen::challengeFriend(const std::string& friendId, const std::string& name) {
    // The id alone marks a challenge as pending, so an empty one means none; the name serves only
    // the title.
    challengedFriendID_ = friendId;
    challengedFriendName_ = name;
    showTitle();
}

void TableSelectionScreen::HideThisScreen() {
    // Clearing the id is enough to forget the challenge, since the name is shown only while an id
    // is set.
    challengedFriendID_.clear();
    forgetChoice();
    ChangeGameMode(0);
    object().setActive(false);
}

}  // namespace shell

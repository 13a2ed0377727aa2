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

void TableSelectionScreen::onEnable() {
    ChangeGameMode(0);
    showTitle();
}

void TableSelectionScreen::showTitle() {
    platform::Device::Scope scope(device());
    const auto type = GameManager::Instance().type;
    if (inviteFriendActivated()) return setText(TitleText, cat("Challenge ", challengedFriendName_));
    setText(TitleText, type == MyGameType::TwoPlayer    ? "Two Players"
                       : type == MyGameType::FourPlayer ? "Four Players"
                                                        : "Private Room");
}

void TableSelectionScreen::ChangeGameMode(int toggle) {
    if (toggle < 0 || toggle >= kModes) return;
    {
        platform::Device::Scope scope(device());
        GameManager::Instance().mode = modes[toggle];
    }
    for (int i = 0; i < kModes; ++i)
        if (Toggles[i]) Toggles[i]->colour = i == toggle ? kSelectedInk : kTableInk;
}

const std::vector<backend::TableEntry>* TableSelectionScreen::listOf(MyGameType type) const {
    if (!api) return nullptr;
    return type == MyGameType::TwoPlayer ? &api->twoPlayerBetting : &api->fourPlayerBetting;
}

void TableSelectionScreen::SetNoOfPlayers(int index) {
    indexxx = index;
    startSequence(applyPlayerCount(index));
}

platform::Task TableSelectionScreen::applyPlayerCount(int index) {
    co_await platform::realSeconds(kPlayerCountSeconds);
    if (index == 0 || index == 1) {
        platform::Device::Scope scope(device());
        auto& gm = GameManager::Instance();
        gm.type = index == 0 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
        const auto* list = listOf(gm.type);
        if (list && !list->empty()) {
            const auto& first = list->front().betting;
            gm.tableId = list->front().tableId;
            gm.currentBettingIndex = 0;
            gm.currentBetting = first;
            gm.currentBetAmount = first.bettingValue;
            gm.currentWinningAmount = first.winningAmount;
            gm.payoutCoins = gm.currentWinningAmount;
        } else {
            Log::info("Catch has been called");
        }
        OnPlan(index == 0);
    }
    showTitle();
    ShowBettingText();
}

bool TableSelectionScreen::isOpen(const backend::TableEntry& table) const {
    // A table the backend gives no opening day is always open.
    if (table.date.empty()) return true;
    using online::ReferenceManager;
    const auto date = today ? today() : ReferenceManager::GetDate();
    const auto time = now ? now() : ReferenceManager::GetTime();
    return ReferenceManager::CheckDate(table.date, date) &&
           ReferenceManager::CheckTime(table.startTime, table.endTime, time);
}

void TableSelectionScreen::OnPlan(bool istwo) {
    for (auto& b : buttons_) device().destroyImmediate(*b.root);
    buttons_.clear();
    const auto* list = listOf(istwo ? MyGameType::TwoPlayer : MyGameType::FourPlayer);
    platform::show(emptyListNote, !list || list->empty());
    if (!list || !listContent || !makeTableButton) return;
    for (const auto& table : *list) {
        const int position = static_cast<int>(buttons_.size());
        auto b = makeTableButton(*listContent, position);
        setText(b.fee, cat("Entry Fee: ", table.betting.bettingValue));
        setText(b.winning, cat("Winning Fee: ", table.betting.winningAmount));
        const bool open = isOpen(table);
        setText(b.time, open ? "Play Now" : cat("Date: ", table.date, "\nTime: ", table.startTime));
        if (b.button) {
            b.button->interactable = open;
            b.button->addListener([this, position] { tapTable(position); });
        }
        buttons_.push_back(b);
    }
    if (listView) listView->fitContent();
}

void TableSelectionScreen::tapTable(int position) {
    device().service<online::ReferenceManager>().isOnlineBidSelected = true;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        if (buttons_[i].background) buttons_[i].background->colour = i == position ? kSelectedInk : kTableInk;
    ChangeBettingAmount(position);
    Log::info(cat("Amount", position));
}

void TableSelectionScreen::ChangeBettingAmount(int x) {
    {
        platform::Device::Scope scope(device());
        auto& gm = GameManager::Instance();
        const auto* list = listOf(gm.type);
        // A position the list no longer has (the plans were read again meanwhile) changes nothing.
        if (!list || x < 0 || x >= static_cast<int>(list->size())) return;
        const auto& table = (*list)[static_cast<std::size_t>(x)].betting;
        gm.tableId = (*list)[static_cast<std::size_t>(x)].tableId;
        gm.currentBettingIndex = x;
        gm.currentBetting = table;
        gm.currentBetAmount = table.bettingValue;
        gm.currentWinningAmount = table.winningAmount;
        gm.payoutCoins = gm.currentWinningAmount;
    }
    ShowBettingText();
}

void TableSelectionScreen::ShowBettingText() {
    platform::Device::Scope scope(device());
    const auto& gm = GameManager::Instance();
    Log::info(cat("bet amount ", gm.currentBetAmount));
    setText(bidText, cat("Entry Fee ", gm.currentBetAmount));
    setText(winText, gm.currentWinningAmount.text());
}

void TableSelectionScreen::Reconnect() {
    if (api) api->Betting();
    SetNoOfPlayers(indexxx);
}

bool TableSelectionScreen::playFirstOpenTable() {
    MyGameType type = MyGameType::TwoPlayer;
    {
        platform::Device::Scope scope(device());
        type = GameManager::Instance().type;
    }
    const auto* list = listOf(type);
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        if (!isOpen((*list)[i])) continue;
        tapTable(static_cast<int>(i));
        CheckValidation();
        return true;
    }
    if (dialog) dialog->show("No table is open right now. Try again in a moment.");
    return false;
}

void TableSelectionScreen::CheckValidation() {
    auto& reference = device().service<online::ReferenceManager>();
    if (!reference.isOnlineBidSelected) {
        if (dialog) dialog->show("Select a table first");
        return;
    }
    reference.isOnlineBidSelected = false;
    startGame();
}

void TableSelectionScreen::startGame() {
    platform::Money fee, balance;
    {
        platform::Device::Scope scope(device());
        const auto& gm = GameManager::Instance();
        fee = gm.currentBetAmount;
        balance = gm.coinsCount;
    }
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
        const auto friendId = std::exchange(challengedFriendID_, {});
        showTitle();
        if (startChallenge) startChallenge(friendId);
        return;
    }
    Log::info("not Private");
    if (startMatch) startMatch();
}

void TableSelectionScreen::challengeFriend(const std::string& friendId, const std::string& name) {
    challengedFriendID_ = friendId;
    challengedFriendName_ = name;
    showTitle();
}

void TableSelectionScreen::HideThisScreen() {
    challengedFriendID_.clear();
    ChangeGameMode(0);
    object().setActive(false);
}

}  // namespace shell

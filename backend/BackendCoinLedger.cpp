#include "backend/BackendCoinLedger.hpp"

#include "backend/APIManager.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace backend {

namespace {

// Looked up at each call: the manager lives in a scene and may come and go.
APIManager* managerOf(platform::Device& device, const char* what, platform::Money amount) {
    auto* manager = device.findComponent<APIManager>(true);
    if (!manager) platform::Log::warn(platform::cat("backend: no account manager for the ", what, " of ", amount));
    return manager;
}

}  // namespace

// A private room is the table of its own fee; a listed table is the one the player chose (the
// room is made for it), else the one found by its fee and winning.
void BackendCoinLedger::DeductCoins(platform::Money amount, Booked done) {
    deductions.push_back(amount);
    auto* manager = managerOf(device_, "entry fee", amount);
    if (!manager) {
        if (done) done(false);
        return;
    }
    platform::Device::Scope scope(device_);
    const auto& gm = match::GameManager::Instance();
    if (gm.type == match::MyGameType::Private) return manager->DeductpCoins(amount, roomName(gm), std::move(done));
    if (gm.tableId.empty()) {
        manager->selectTable(amount, gm.currentWinningAmount);
    } else {
        manager->tablevalue = gm.tableId;
    }
    manager->DeductCoins(amount, std::move(done));
}

// The creator's room is the one the service made for him; a joiner's the one he joined by name.
std::string BackendCoinLedger::roomName(const match::MatchConfig& match) {
    return match.JoinedByID ? match.privateRoomjoiningId : match.privateRoomID;
}

void BackendCoinLedger::AddCoins(platform::Money amount) {
    match::CoinLedger::AddCoins(amount);
    if (auto* manager = managerOf(device_, "winning", amount)) manager->AddCoins(amount);
}

void BackendCoinLedger::RefundEntryFee(platform::Money amount) {
    match::CoinLedger::RefundEntryFee(amount);
    if (auto* manager = managerOf(device_, "refund", amount)) manager->RefundEntryFee(amount);
}

}  // namespace backend

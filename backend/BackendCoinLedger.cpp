/*
 * Passes the match's coin movements on to the account server. Each override first lets the base
 * class record the movement, then looks up the device's APIManager and hands it the amount. The
 * entry fee also tells the manager which table is being played.
 */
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

void BackendCoinLedger::DeductCoins(platform::Money amount) {
    match::CoinLedger::DeductCoins(amount);
    auto* manager = managerOf(device_, "entry fee", amount);
    if (!manager) return;
    {
        // Instance() takes no device, so the scope selects this ledger's device for the lookup.
        // The table, with its fee and possible winning, is handed over before the deduction below.
        platform::Device::Scope scope(device_);
        manager->selectTable(amount, match::GameManager::Instance().currentWinningAmount);
    }
    manager->DeductCoins(amount);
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

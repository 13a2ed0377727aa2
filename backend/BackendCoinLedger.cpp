#include "backend/BackendCoinLedger.hpp"

#include "backend/APIManager.hpp"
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

// A private room's fee is booked under its name, a listed table's under its plan (the room is
// made for it); a fee for no table chosen is never guessed from its amount.
void BackendCoinLedger::DeductCoins(const match::TableChoice& table, Booked done) {
    deductions.push_back(table.fee);
    const auto refuse = [&](std::string_view why) {
        platform::Log::warn(platform::cat("backend: the entry fee of ", table.fee, " is not booked: ", why));
        if (done) done(false);
    };
    if (table.kind == match::TableChoice::Kind::None) return refuse("no table was chosen");
    if (table.isPrivate() ? table.room.empty() : table.tableId.empty()) return refuse("the table has no name");
    auto* manager = managerOf(device_, "entry fee", table.fee);
    if (!manager) return refuse("no account manager");
    platform::Device::Scope scope(device_);
    if (table.isPrivate()) return manager->DeductPrivateRoomCoins(table.fee, table.room, std::move(done));
    manager->tablevalue = table.tableId;
    manager->DeductCoins(table.fee, std::move(done));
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

/*
 * Counts the places in use, in total and by address, under one mutex. take() raises both counts or
 * neither, and the slot it hands out calls give() when it is destroyed. An address that holds
 * nothing has no map entry.
 */
#include "server/rest/AddressQuota.hpp"

namespace server {

AddressQuota::Slot::Slot(Slot&& other) noexcept
    : count_(std::move(other.count_)), address_(std::move(other.address_)) {}

AddressQuota::Slot::~Slot() {
    // A moved-from slot has a null count_, so a place passed on is given back once.
    if (count_) count_->give(address_);
}

std::size_t AddressQuota::heldBy(const std::string& address) const {
    const auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

std::optional<AddressQuota::Slot> AddressQuota::take(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (total_ >= totalCap_ || heldBy(address) >= perAddressCap_) return std::nullopt;
    ++total_;
    ++perAddress_[address];
    return Slot(shared_from_this(), address);
}

void AddressQuota::give(const std::string& address) {
    std::lock_guard lock(mutex_);
    --total_;
    const auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}

std::size_t AddressQuota::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

bool AddressQuota::fullButFor(const std::string& address) const {
    std::lock_guard lock(mutex_);
    return total_ >= totalCap_ && heldBy(address) < perAddressCap_;
}

}  // namespace server

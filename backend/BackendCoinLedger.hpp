#pragma once
// The match's coin ledger routed to the server: the entry fee, the winning and a draw's refund go through
// the device's APIManager. Install it as the device's match::CoinLedger service.
#include "match/CoinLedger.hpp"

namespace platform {
class Device;
}

namespace backend {

class BackendCoinLedger : public match::CoinLedger {
public:
    explicit BackendCoinLedger(platform::Device& device) : device_(device) {}

    // Recorded as the base does, then sent; without an APIManager on the device (a
    // scene change in between) the movement is logged and dropped, and a fee is not booked.
    // A fee is booked only for the table chosen: a listed table's plan, or a private room.
    void DeductCoins(const match::TableChoice& table, Booked done) override;
    void AddCoins(platform::Money amount) override;
    void RefundEntryFee(platform::Money amount) override;

private:
    platform::Device& device_;
};

}  // namespace backend

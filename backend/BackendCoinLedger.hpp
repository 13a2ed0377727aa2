#pragma once
// The match's coin ledger routed to the server: the entry fee, the winning and a draw's refund go through
// the device's APIManager. Install it as the device's match::CoinLedger service.
#include <string>

#include "match/CoinLedger.hpp"
#include "match/MatchConfig.hpp"

namespace platform {
class Device;
}

namespace backend {

class BackendCoinLedger : public match::CoinLedger {
public:
    explicit BackendCoinLedger(platform::Device& device) : device_(device) {}

    // Recorded as the base does, then sent; without an APIManager on the device (a
    // scene change in between) the movement is logged and dropped, and a fee is not booked.
    void DeductCoins(platform::Money amount, Booked done) override;
    void AddCoins(platform::Money amount) override;
    void RefundEntryFee(platform::Money amount) override;

private:
    static std::string roomName(const match::MatchConfig& match);
    platform::Device& device_;
};

}  // namespace backend

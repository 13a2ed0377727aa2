#pragma once
// The backend's coin ledger as the match sees it: the entry fee, the winning, and the fee
// returned when the match is drawn.
// This base records each request; the REST client derives from it.
#include <vector>

#include "platform/money/Money.hpp"

namespace match {

class CoinLedger {
public:
    virtual ~CoinLedger() = default;
    virtual void DeductCoins(platform::Money amount) { deductions.push_back(amount); }
    virtual void AddCoins(platform::Money amount) { credits.push_back(amount); }
    // The entry fee of this match, `amount`, comes back: nobody could win it.
    virtual void RefundEntryFee(platform::Money amount) { refunds.push_back(amount); }

    std::vector<platform::Money> deductions;
    std::vector<platform::Money> credits;
    std::vector<platform::Money> refunds;
};

}  // namespace match

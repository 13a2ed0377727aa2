#pragma once
// The backend's coin ledger as the match sees it: the entry fee, the winning, and the fee
// returned when the match is drawn.
// This base records each request; the REST client derives from it.
#include <vector>

namespace match {

class CoinLedger {
public:
    virtual ~CoinLedger() = default;
    virtual void DeductCoins(float amount) { deductions.push_back(amount); }
    virtual void AddCoins(float amount) { credits.push_back(amount); }
    // The entry fee of this match, `amount`, comes back: nobody could win it.
    virtual void RefundEntryFee(float amount) { refunds.push_back(amount); }

    std::vector<float> deductions;
    std::vector<float> credits;
    std::vector<float> refunds;
};

}  // namespace match

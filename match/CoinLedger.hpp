#pragma once
// The backend's coin ledger as the match sees it: the entry fee and the winning.
// This base records each request; the REST client derives from it.
#include <vector>

namespace match {

class CoinLedger {
public:
    virtual ~CoinLedger() = default;
    virtual void DeductCoins(float amount) { deductions.push_back(amount); }
    virtual void AddCoins(float amount) { credits.push_back(amount); }

    std::vector<float> deductions;
    std::vector<float> credits;
};

}  // namespace match

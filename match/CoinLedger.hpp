#pragma once
// The backend's coin ledger as the match sees it: the entry fee, the winning, and the fee
// returned when the match is drawn.
// This base records each request and books every fee at once; the REST client derives from it.
#include <functional>
#include <vector>

#include "match/TableChoice.hpp"
#include "platform/money/Money.hpp"

namespace match {

class CoinLedger {
public:
    // Told once whether the fee was booked; a fee refused or never answered was not.
    using Booked = std::function<void(bool booked)>;

    virtual ~CoinLedger() = default;
    // The entry fee of the table chosen.
    virtual void DeductCoins(const TableChoice& table, Booked done) {
        deductions.push_back(table.fee);
        if (done) done(true);
    }
    virtual void AddCoins(platform::Money amount) { credits.push_back(amount); }
    // The entry fee of this match, `amount`, comes back: nobody could win it.
    virtual void RefundEntryFee(platform::Money amount) { refunds.push_back(amount); }

    std::vector<platform::Money> deductions;
    std::vector<platform::Money> credits;
    std::vector<platform::Money> refunds;
};

}  // namespace match

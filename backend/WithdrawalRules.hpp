#pragma once
// Whether an amount typed into a withdrawal form may be asked for: only winnings can be
// withdrawn, at least the minimum and at most the winnings. The server checks it again; this
// only spares the player a request that must be refused.
#include <string>
#include <string_view>

#include "platform/money/Money.hpp"

namespace backend {

class WithdrawalRules {
public:
    enum class Refusal { None, Blank, NotAnAmount, NoWinnings, BelowMinimum, AboveWinnings };
    static constexpr platform::Money kDefaultMinimum = platform::Money::coins(100);

    static Refusal check(std::string_view typed, platform::Money winnings, platform::Money minimum);
    // The form's message for a refusal; empty for None and Blank.
    static std::string message(Refusal refusal, platform::Money winnings, platform::Money minimum);
    // Why some of the balance cannot be withdrawn, for the screens that show it.
    static std::string whyNotAll(platform::Money winnings, platform::Money total);
};

}  // namespace backend

/*
 * Turns a typed withdrawal amount into a refusal, and a refusal into the player's text. No state
 * is kept between calls, so message needs the same winnings and minimum that check was given, or
 * it prints figures that were not tested.
 */
#include "backend/WithdrawalRules.hpp"

#include "platform/Log.hpp"

namespace backend {

using platform::cat;
using platform::Money;

WithdrawalRules::Refusal WithdrawalRules::check(std::string_view typed, Money winnings, Money minimum) {
    if (typed.empty()) return Refusal::Blank;
    const auto units = platform::MinorUnits::parseWhole(typed);
    if (!units || *units <= 0) return Refusal::NotAnAmount;
    const auto amount = Money::fromUnits(*units);
    // Comes before the minimum, so a player without winnings is not told to type a larger amount.
    if (winnings <= Money{}) return Refusal::NoWinnings;
    // Both limits are inclusive. With winnings 50 and minimum 100 nothing passes: 50 stops here,
    // 120 at the next test.
    if (amount < minimum) return Refusal::BelowMinimum;
    if (winnings < amount) return Refusal::AboveWinnings;
    return Refusal::None;
}

std::string WithdrawalRules::message(Refusal refusal, Money winnings, Money minimum) {
    switch (refusal) {
        case Refusal::None:
        case Refusal::Blank: return {};
        case Refusal::NotAnAmount: return "Type the amount in whole coins.";
        case Refusal::NoWinnings: return "Only earned coins can be withdrawn, and you have none yet.";
        case Refusal::BelowMinimum: return cat("The least you can withdraw is ", minimum, " coins.");
        case Refusal::AboveWinnings: return cat("You can withdraw at most your ", winnings, " earned coins.");
    }
    return {};
}

std::string WithdrawalRules::whyNotAll(Money winnings, Money total) {
    // Total 500 with winnings 300 leaves 200 to explain.
    const auto kept = total - winnings;
    if (kept <= Money{}) return cat("You can withdraw all ", winnings, " coins you won.");
    return cat("You can withdraw the ", winnings, " coins you won. The other ", kept,
               " (deposits and bonus) can be played but not withdrawn.");
}

}  // namespace backend

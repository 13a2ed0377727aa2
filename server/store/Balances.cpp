/*
 * Holds the arithmetic on a player's three balances. A movement is itself a Balances, so debit()
 * hands back negative shares that operator+ applies to the holdings, and nothing here changes the
 * balances it was called on except through the mutable operator[]. Sums are not checked for
 * overflow.
 */
#include "server/store/Balances.hpp"

#include <algorithm>

namespace server {

Balances Balances::of(Kind kind, std::int64_t amount) {
    Balances shares;
    shares[kind] = amount;
    return shares;
}

std::string_view Balances::nameOf(Kind kind) {
    switch (kind) {
        case Kind::Deposited: return "deposited";
        case Kind::Winnings: return "winnings";
        case Kind::Bonus: return "bonus";
    }
    return "deposited";
}

std::optional<Balances::Kind> Balances::named(std::string_view name) {
    for (const auto kind : {Kind::Deposited, Kind::Winnings, Kind::Bonus})
        if (nameOf(kind) == name) return kind;
    return std::nullopt;
}

std::int64_t& Balances::operator[](Kind kind) {
    switch (kind) {
        case Kind::Winnings: return winnings;
        case Kind::Bonus: return bonus;
        case Kind::Deposited: break;
    }
    return deposited;
}

std::int64_t Balances::operator[](Kind kind) const {
    switch (kind) {
        case Kind::Winnings: return winnings;
        case Kind::Bonus: return bonus;
        case Kind::Deposited: break;
    }
    return deposited;
}

Balances Balances::operator+(const Balances& other) const {
    return {deposited + other.deposited, winnings + other.winnings, bonus + other.bonus};
}

Balances Balances::operator-() const { return {-deposited, -winnings, -bonus}; }

// A balance below zero counts as nothing, so it does not lessen what the others can pay.
std::int64_t Balances::available(std::span<const Kind> order) const {
    std::int64_t sum = 0;
    for (const auto kind : order) sum += std::max<std::int64_t>((*this)[kind], 0);
    return sum;
}

std::optional<Balances> Balances::debit(std::int64_t amount, std::span<const Kind> order) const {
    // A negative amount must stop here: min() below would pick it and turn the debit into a
    // credit.
    if (amount < 0 || available(order) < amount) return std::nullopt;
    Balances shares;
    for (const auto kind : order) {
        // Empties each balance before touching the next. Taking 60 from deposited 50, winnings 30,
        // bonus 20 in kSpendOrder gives bonus -20, then deposited -40, winnings 0.
        const auto taken = std::min(amount, std::max<std::int64_t>((*this)[kind], 0));
        shares[kind] = -taken;
        amount -= taken;
    }
    return shares;
}

}  // namespace server

#pragma once
// A player's coins as the three balances kept apart, or one movement's share of each: what he
// paid in (deposited), what he won (winnings, the only part he may withdraw) and what he was
// given (bonus). A debit takes from the balances in an order that depends on what it is for.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace server {

class Balances {
public:
    enum class Kind { Deposited, Winnings, Bonus };
    // An entry fee or a pack spends what was given first and what may be withdrawn last.
    static constexpr std::array<Kind, 3> kSpendOrder{Kind::Bonus, Kind::Deposited, Kind::Winnings};
    // Bonus stays with the player it was given to.
    static constexpr std::array<Kind, 2> kTransferOrder{Kind::Deposited, Kind::Winnings};
    static constexpr std::array<Kind, 1> kWithdrawOrder{Kind::Winnings};

    std::int64_t deposited = 0;
    std::int64_t winnings = 0;
    std::int64_t bonus = 0;

    static Balances of(Kind kind, std::int64_t amount);
    static std::string_view nameOf(Kind kind);
    static std::optional<Kind> named(std::string_view name);

    std::int64_t total() const { return deposited + winnings + bonus; }
    std::int64_t& operator[](Kind kind);
    std::int64_t operator[](Kind kind) const;
    bool anyNegative() const { return deposited < 0 || winnings < 0 || bonus < 0; }
    Balances operator+(const Balances& other) const;
    Balances operator-() const;
    bool operator==(const Balances&) const = default;

    // The shares (each zero or negative) that take `amount` from these balances in `order`;
    // nothing when together they hold less.
    std::optional<Balances> debit(std::int64_t amount, std::span<const Kind> order) const;
    // What a debit in `order` could take at most.
    std::int64_t available(std::span<const Kind> order) const;
};

}  // namespace server

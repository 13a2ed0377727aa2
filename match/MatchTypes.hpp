#pragma once
// The vocabulary in which the menu describes the match it wants.
#include "platform/money/Money.hpp"

namespace match {

enum class MyGameMode { Classic = 0, Master = 1, Quick = 2 };
enum class MyGameType { TwoPlayer = 0, FourPlayer = 1, Private = 2 };
enum class BettingType { TwoPlayer = 0, FourPlayer = 1 };

// Seats of a match of this table kind: two for a two-player table, four otherwise.
constexpr int seatsFor(MyGameType type) { return type == MyGameType::TwoPlayer ? 2 : 4; }

// One price of a table.
struct Betting {
    Betting(BettingType type, platform::Money value, platform::Money winning)
        : bettingType(type), bettingValue(value), winningAmount(winning) {}
    BettingType bettingType;
    platform::Money bettingValue;  // entry fee
    platform::Money winningAmount;
};

}  // namespace match

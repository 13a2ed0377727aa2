#pragma once
// The three balances the server keeps apart: what the player paid in, what he won and what he
// was given. Only winnings may be withdrawn; bonus may be staked but never withdrawn or given away.
#include "platform/money/Money.hpp"

namespace backend {

struct Balances {
    platform::Money deposited;
    platform::Money winnings;
    platform::Money bonus;
    platform::Money total() const { return deposited + winnings + bonus; }
    platform::Money transferable() const { return deposited + winnings; }
};

}  // namespace backend

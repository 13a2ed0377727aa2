/*
 * Checks how a debit is split over the balances an account holds. Each case gives what is held,
 * the amount and the order to take it in, with the shares expected back as negative numbers, or
 * nothing when the debit is refused. One loop runs them all through Balances::debit.
 */
#include "server/store/Balances.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using server::Balances;

TEST(BalancesTest, ADebitTakesFromEachBalanceInItsOrderAndNeverMoreThanIsHeld) {
    struct Case {
        // The values stand as deposited, winnings, bonus. A fee of 1000 from {500, 700, 300} takes
        // 300 of bonus, 500 deposited and the last 200 from winnings.
        Balances held;
        std::int64_t amount;
        std::vector<Balances::Kind> order;
        // Empty means refused as a whole: 1501 against 1500 held takes nothing, and so does a
        // negative amount.
        std::optional<Balances> shares;
    };
    const std::vector<Case> cases{
        // A fee: bonus first, then deposited, then winnings.
        {{500, 700, 300},
         1000,
         {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()},
         Balances{-500, -200, -300}},
        {{500, 700, 300}, 200, {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()}, Balances{0, 0, -200}},
        {{500, 700, 300},
         1500,
         {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()},
         Balances{-500, -700, -300}},
        {{500, 700, 300}, 1501, {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()}, std::nullopt},
        // A transfer never touches the bonus.
        {{500, 700, 300},
         1200,
         {Balances::kTransferOrder.begin(), Balances::kTransferOrder.end()},
         Balances{-500, -700, 0}},
        {{500, 700, 300}, 1201, {Balances::kTransferOrder.begin(), Balances::kTransferOrder.end()}, std::nullopt},
        // A withdrawal takes winnings alone.
        {{500, 700, 300},
         700,
         {Balances::kWithdrawOrder.begin(), Balances::kWithdrawOrder.end()},
         Balances{0, -700, 0}},
        {{500, 700, 300}, 701, {Balances::kWithdrawOrder.begin(), Balances::kWithdrawOrder.end()}, std::nullopt},
        // A balance below zero (a broken row an operator must mend) lends nothing.
        {{-100, 50, 0}, 50, {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()}, Balances{0, -50, 0}},
        {{0, 0, 0}, -1, {Balances::kSpendOrder.begin(), Balances::kSpendOrder.end()}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto shares = c.held.debit(c.amount, c.order);
        EXPECT_EQ(shares, c.shares) << c.amount;
        if (shares) {
            // The shares must add up to the amount exactly; a refused debit has none to add.
            EXPECT_EQ(shares->total(), -c.amount);
        }
    }
}

}  // namespace

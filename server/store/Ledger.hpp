#pragma once
// Every balance change is one ledger row written in the same transaction as the balance.
// An entry fee names the match it was paid for and the game-backend player who sits in it, at
// most one per account and match; the server settles it once the room's result is recorded: a
// winning (for at most the winning its table had when the fee was paid, kept with the fee; a
// private room's pot less the house's tenth) or the fee back (a draw's seats still racing, a
// match called off). Each fee is settled once, so telling a result again moves nothing.
//
// A row keeps its share of each of the player's three balances (deposited, winnings, bonus),
// which sum to its delta: a fee or a pack takes bonus first, then deposited, then winnings; a
// winning goes to winnings, a reward to bonus, and a returned fee back where it came from.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Balances.hpp"
#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

class Ledger {
public:
    static constexpr std::string_view kDrawRefundReason = "draw refund";
    static constexpr std::string_view kCalledOffReason = "match called off";
    static constexpr std::string_view kServerEndReason = "match ended by the server";
    enum class Outcome {
        Done,
        NoSuchUser,
        NoSuchTable,
        WrongAmount,
        InsufficientBalance,
        NoUnsettledFee,
        NoSuchPack,
        AlreadyOwned,
        LimitReached,
        AlreadyPaid,
        SameAccount
    };

    struct Movement {
        Outcome outcome;
        std::int64_t moved = 0;    // units actually booked (negative for a fee)
        std::int64_t balance = 0;  // coins after the movement
        std::int64_t entry = 0;    // the ledger row booked
        Balances balances = {};    // the three balances after it
    };

    struct Difference {
        std::int64_t userId;
        std::string username;
        std::string wallet;
        std::int64_t stored;
        std::int64_t fromLedger;
    };

    explicit Ledger(Store& store) : store_(store) {}

    // What an entry fee pays for: the table, the match and the player seated in it; a key (may
    // be empty) under which the request may be sent again.
    struct FeeFor {
        std::string_view tableId;
        std::string_view matchId;
        std::string_view playerId;
        std::string_view idempotencyKey;
    };
    // The fee must be the listed fee of the table.
    Movement payFee(std::int64_t user, std::int64_t amount, const FeeFor& fee);
    // A private room has no listed plan: any positive whole fee, booked against its id.
    Movement payPrivateFee(std::int64_t user, std::int64_t amount, const FeeFor& fee);
    // The fee this account booked under `key`, as it was answered (the balance right after
    // it), with the match and player it was for.
    struct KeyedFee {
        Movement movement;
        std::string matchId;
        std::string playerId;
    };
    std::optional<KeyedFee> feeWithKey(std::int64_t user, std::string_view key);

    // A player's fee of a match, whichever account paid it.
    struct PaidFee {
        std::int64_t id = 0;
        std::int64_t user = 0;
        bool privateRoom = false;
        std::string tableId;
        std::int64_t amount = 0;                  // paid, positive
        std::optional<std::int64_t> planWinning;  // a listed table's winning when the fee was paid
        bool settled = false;
        Balances shares = {};  // what it took from each balance
    };
    std::optional<PaidFee> feeOf(std::string_view matchId, std::string_view playerId);
    // Settle the fee: the winning to its payer, or the fee itself back; a fee settled before
    // answers NoUnsettledFee and moves nothing.
    Movement payWinning(const PaidFee& fee, std::int64_t amount);
    Movement returnFee(const PaidFee& fee, std::string_view reason);
    // What the account was paid of `kind` ("winning" or "refund") for the match, with its
    // balance now; without a match, for the match of its latest fee.
    std::optional<Movement> settledFor(std::int64_t user, std::string_view kind, std::string_view matchId);

    // How a table is written in the ledger: a listed table as its number ("07" is "7").
    static std::string tableKey(std::string_view tableId);
    // A chat or emoji pack at its listed price, paid once: a pack already bought answers
    // AlreadyOwned with the balance and moves nothing.
    Movement buyPack(std::int64_t user, std::string_view kind, std::int64_t pack);
    // A watched video's reward, booked only while the player has had fewer than `perDay` in
    // the last 24 hours, so the coins cannot be farmed.
    static constexpr std::int64_t kRewardWindowSeconds = std::int64_t{24} * 60 * 60;
    Movement videoReward(std::int64_t user, std::int64_t amount, int perDay);
    // An operator's adjustment of one balance; a debit needs that balance.
    Movement operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason,
                            Balances::Kind balance = Balances::Kind::Deposited);

    // A credit of one balance, or a debit from the balances in `order`; `kind` and `reason`
    // say what it is in the history. `counterpart` names the other account of a transfer.
    struct Credit {
        Balances::Kind balance;
        std::int64_t amount;
        std::string_view kind;
        std::string_view reason;
        std::int64_t settles = 0;  // a row this one undoes, at most once (a refused withdrawal's)
    };
    Movement credit(std::int64_t user, const Credit& credit);
    struct Debit {
        std::span<const Balances::Kind> order;
        std::int64_t amount;
        std::string_view kind;
        std::string_view reason;
    };
    Movement debit(std::int64_t user, const Debit& debit);
    // Both rows of a transfer in one transaction: deposited then winnings from the sender, all
    // of it to the receiver's deposited (coins given are played before they may be withdrawn).
    Movement transfer(std::int64_t from, std::int64_t to, std::int64_t amount);
    Balances balancesOf(std::int64_t user);

    // Every wallet whose stored figure differs from the sum of its ledger rows.
    std::vector<Difference> check();

private:
    // One ledger row and the balance it changes.
    struct Entry {
        Balances shares;  // a credit's, or a debit's worked out from `takeFrom` when that is set
        std::string_view kind;
        std::string_view tableId;
        std::int64_t settles;  // 0: settles nothing
        std::string_view reason;
        std::optional<TablePlan> plan;  // a fee's table terms
        FeeFor fee = {};                // a fee's match, player and key
        std::span<const Balances::Kind> takeFrom = {};
        std::int64_t debit = 0;
        std::int64_t counterpart = 0;  // 0: none
    };
    Movement book(std::int64_t user, const Entry& entry);
    std::int64_t balanceOf(std::int64_t user);
    bool paidFor(std::int64_t user, const FeeFor& fee);
    Movement payAnyFee(std::int64_t user, std::int64_t amount, std::string_view kind, const FeeFor& fee,
                       std::optional<TablePlan> plan);
    // Books an entry that settles a fee; a fee settled meanwhile answers NoUnsettledFee.
    Movement settle(std::int64_t user, const Entry& entry);

    Store& store_;
};

}  // namespace server

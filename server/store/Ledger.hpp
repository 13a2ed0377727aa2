#pragma once
// Every balance change is one ledger row written in the same transaction as the balance.
// An entry fee names the match it was paid for when the room service knows it. A winning
// settles the player's unsettled fee of the match he won, at the same table, for at most the
// winning amount that table had when the fee was paid (kept with the fee; for a private
// room the pot of that match's fees less the tenth the house keeps), so a repeated claim
// moves nothing and a later change of the table changes nothing paid for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

class Ledger {
public:
    static constexpr std::string_view kDrawRefundReason = "draw refund";
    enum class Outcome {
        Done,
        NoSuchUser,
        NoSuchTable,
        WrongAmount,
        InsufficientBalance,
        NoUnsettledFee,
        NoSuchPack,
        AlreadyOwned,
        LimitReached
    };

    struct Movement {
        Outcome outcome;
        std::int64_t moved = 0;    // units actually booked (negative for a fee)
        std::int64_t balance = 0;  // coins after the movement
        std::int64_t entry = 0;    // the ledger row booked
    };

    struct Difference {
        std::int64_t userId;
        std::string username;
        std::string wallet;
        std::int64_t stored;
        std::int64_t fromLedger;
    };

    struct Statistics {
        std::int64_t gamesPlayed = 0, twoPlayerWins = 0, fourPlayerWins = 0;
    };

    explicit Ledger(Store& store) : store_(store) {}

    // The fee must be the listed fee of the table; `matchId` (may be empty) is the match it pays for.
    Movement payFee(std::int64_t user, std::int64_t amount, std::string_view tableId, std::string_view matchId = {});
    // A private room has no listed plan: any positive whole fee, booked against its id.
    Movement payPrivateFee(std::int64_t user, std::int64_t amount, std::string_view tableId,
                           std::string_view matchId = {});
    // Settles the player's unsettled fee of that match at that table.
    Movement claimWinning(std::int64_t user, std::int64_t amount, std::string_view tableId, std::string_view matchId);
    // A drawn match returns the player's unsettled fee (listed or private) of that match and
    // table in full, reason "draw refund", and settles it: it can be neither refunded nor
    // claimed against again. Only one's own fee comes back, so nothing is gained by asking.
    Movement refundDrawnFee(std::int64_t user, std::string_view tableId, std::string_view matchId);
    // How a table is written in the ledger: a listed table as its number ("07" is "7").
    static std::string tableKey(std::string_view tableId);
    // The house keeps a tenth of a private room's pot.
    static std::int64_t privatePotWinning(std::int64_t pot) { return pot - pot / 10; }
    // A chat or emoji pack at its listed price, paid once: a pack already bought answers
    // AlreadyOwned with the balance and moves nothing.
    Movement buyPack(std::int64_t user, std::string_view kind, std::int64_t pack);
    // A watched video's reward, booked only while the player has had fewer than `perDay` in
    // the last 24 hours, so the coins cannot be farmed.
    static constexpr std::int64_t kRewardWindowSeconds = std::int64_t{24} * 60 * 60;
    Movement videoReward(std::int64_t user, std::int64_t amount, int perDay);
    // An operator's adjustment; a debit needs the balance.
    Movement operatorCredit(std::int64_t user, std::int64_t amount, std::string_view reason);

    // Every wallet whose stored figure differs from the sum of its ledger rows.
    std::vector<Difference> check();
    Statistics statistics(std::int64_t user);

private:
    // One ledger row and the balance it changes.
    struct Entry {
        std::int64_t delta;
        std::string_view kind;
        std::string_view tableId;
        std::int64_t settles;  // 0: settles nothing
        std::string_view reason;
        std::optional<TablePlan> plan;  // a fee's table terms
        std::string_view matchId = {};  // a fee's match, when known
    };
    Movement book(std::int64_t user, const Entry& entry);
    // Books an entry that settles a fee; a fee settled meanwhile answers NoUnsettledFee.
    Movement settle(std::int64_t user, const Entry& entry);

    Store& store_;
};

}  // namespace server

/*
 * Stores what is told about a match and then moves the money that follows from it. Settling works
 * from the stored rows, not from the result passed in, and skips fees already settled, so it can
 * run again after each telling. A seat's fee ends either as a winning paid or as a fee returned,
 * and the win or refund is marked only after the ledger reports it done.
 */
#include "server/players/MatchSettlement.hpp"

#include <spdlog/spdlog.h>

#include "match/rules/MatchEnd.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace server {

namespace {
// A private room's pot comes from its record (every seat's stake); a listed table's winning is
// the one kept with the fee when it was paid.
std::int64_t winningOf(const MatchRecords::Record& record, const Ledger::PaidFee& fee) {
    if (record.start.isPrivate) return match::rules::privateRoomWinning(record.start.seats, record.start.stake);
    return fee.planWinning.value_or(0);
}
}  // namespace

MatchSettlement::Recorded MatchSettlement::record(const MatchResults::Result& result, const MatchRecords::Dice* over) {
    Recorded recorded;
    recorded.changed = MatchResults(store_).record(result);
    // This comes before settling, which reads the cancelled flag from the record. Without dice
    // given, the match stays open.
    if (over) MatchRecords(store_).recordEnd(result.matchId, result.cancelled, *over);
    recorded.movements =
        settle(result.matchId, result.endedByServer ? Ledger::kServerEndReason : Ledger::kDrawRefundReason);
    return recorded;
}

int MatchSettlement::settle(const std::string& matchId, std::string_view drawReason) {
    // No fee is booked for a match that was never recorded.
    const auto record = MatchRecords(store_).find(matchId);
    if (!record) return 0;
    MatchResults results(store_);
    const auto result = results.find(matchId);
    if (!result) return 0;
    Ledger ledger(store_);
    int movements = 0;
    for (const auto& seat : result->seats) {
        const auto fee = ledger.feeOf(matchId, seat.playerId);
        // Seats without a fee, such as unpaid ones, are passed over.
        if (!fee || fee->settled) continue;
        if (seat.placing == 1 && !record->cancelled) {
            const auto amount = winningOf(*record, *fee);
            if (ledger.payWinning(*fee, amount).outcome != Ledger::Outcome::Done) {
                spdlog::error("settle: match {}: the winning of fee {} could not be paid", matchId, fee->id);
                // The fee gets no mark and is not counted; the other seats are still settled.
                continue;
            }
            results.markWinPaid(matchId, fee->user);
            ++movements;
        } else if (seat.feeReturned) {
            // A called-off match overrides the reason the caller gave.
            const auto reason = record->cancelled ? Ledger::kCalledOffReason : drawReason;
            if (ledger.returnFee(*fee, reason).outcome != Ledger::Outcome::Done) continue;
            results.markFeeReturned(matchId, fee->user);
            ++movements;
        }
    }
    return movements;
}

}  // namespace server

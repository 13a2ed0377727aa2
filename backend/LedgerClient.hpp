#pragma once
// The coin ledger of a match as the backend keeps it: the requests that take an entry fee
// and credit a winning, and the reading of their answer.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/money/Money.hpp"

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;

struct LedgerAnswer {
    std::string status;
    std::string message;
    bool accepted = false;
    std::optional<platform::Money> booked;   // what the server moved, which may be less than asked
    std::optional<platform::Money> balance;  // the coins after it, where the answer says

    // A winning or draw refund refused because the room service has not recorded that
    // result yet: it may still come, a moment after the phone saw the match end.
    bool awaitsResult() const;
};

struct PackAnswer {
    bool bought = false;  // or owned already, which the server charges nothing for
    std::string message;
    std::optional<platform::Money> balance;  // the server's, after the purchase
};

class LedgerClient {
public:
    using Request = std::shared_ptr<platform::WebRequest>;
    // An entry fee carries its idempotency key (IdempotencyKey): the server books a key once, so
    // the same fee may be sent again when its answer was lost.
    static Request deduction(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                             const std::string& tableId, const std::string& key);
    // A private room's fee, a whole number of coins, names the room as its table.
    static Request privateDeduction(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                                    const std::string& roomName, const std::string& key);
    // A claim names the room's match when it is known (`matchId`, else "").
    static Request winning(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                           const std::string& tableId, const std::string& key, const std::string& matchId);
    // A drawn match's fee at this table comes back; the answer reads as a fee's or a winning's.
    static Request drawRefund(const BackendSettings& settings, const std::string& uid, const std::string& tableId,
                              const std::string& matchId);
    // Nothing when the answer carries no status.
    static std::optional<LedgerAnswer> read(std::string_view body);

    // A watched video's reward, at the server's amount; the answer reads as a fee's.
    static Request videoReward(const BackendSettings& settings, const std::string& uid);

    // A chat or emoji pack at the server's price ("chat" or "emoji", the shop's index).
    static Request buyPack(const BackendSettings& settings, const std::string& uid, std::string_view kind, int pack);
    // Nothing when no answer arrived or it carries no status.
    static std::optional<PackAnswer> readPack(std::string_view body);
};

}  // namespace backend

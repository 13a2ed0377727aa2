#pragma once
// Withdrawals of winnings: each reserves its amount in the ledger (a row taking it from the
// winnings) until an operator pays it or refuses it; a refusal gives the amount back to the
// winnings, once. The player's saved destinations are kept on his account.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace server {

class Withdrawals {
public:
    struct Request {
        std::int64_t id = 0;
        std::int64_t user = 0;
        std::string username;
        std::int64_t amount = 0;
        std::string destinationKind;  // paytm, upi or bank
        std::string destination;      // in full, for the operator who pays it
        std::string state;            // pending, paid or refused
        std::string reason;
        std::int64_t created = 0;
    };
    struct Booked {
        Ledger::Movement movement;
        std::int64_t id = 0;
    };
    enum class Decision { Done, NoSuchWithdrawal, AlreadyDecided };

    explicit Withdrawals(Store& store) : store_(store) {}

    // The destination saved last of that kind, in full; nothing when none is saved.
    std::optional<std::string> destinationOf(std::int64_t user, std::string_view kind);
    // The kind the player chose last ("paytm", "upi" or "bank"); empty when none, or no such user.
    std::string chosenKind(std::int64_t user);
    // Already checked: a Paytm number, a UPI address, or a bank's name, IFSC code and account.
    void saveDestination(std::int64_t user, std::string_view kind, std::string_view paytmOrUpi);
    void saveBank(std::int64_t user, std::string_view bankName, std::string_view ifsc, std::string_view account);

    Booked request(std::int64_t user, std::int64_t amount, std::string_view kind, std::string_view destination);
    // Pending ones, or all, oldest first.
    std::vector<Request> list(bool all);
    Decision pay(std::int64_t id);
    Decision refuse(std::int64_t id, std::string_view reason);

private:
    std::optional<Request> find(std::int64_t id);
    void decide(const Request& request, std::string_view state, std::string_view reason);
    // Runs decideIt in one transaction for a withdrawal still pending; false from it: decided already.
    Decision onPending(std::int64_t id, const std::function<bool(const Request&)>& decideIt);

    Store& store_;
};

}  // namespace server

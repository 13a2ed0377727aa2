#pragma once
// A player's money movements as the history shows them, read from the ledger alone: newest
// first, a page at a time, of one kind (credits, debits, withdrawals) or all.
#include <cstdint>
#include <string>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class WalletHistory {
public:
    static constexpr int kPageRows = 20;
    enum class Kind { All = 0, Credits = 1, Debits = 2, Withdrawals = 3 };

    struct Row {
        std::int64_t id = 0;
        Kind kind = Kind::All;    // which of the three it is
        std::int64_t amount = 0;  // positive
        std::string description;
        std::string createdAt;   // YYYY-MM-DD HH:MM:SS, UTC
        std::string transferTo;  // the receiver's name, for a transfer sent
        std::string balances;    // the balances it moved
    };
    struct Page {
        std::vector<Row> rows;
        bool more = false;
    };

    explicit WalletHistory(Store& store) : store_(store) {}
    // page counts from 1.
    Page of(std::int64_t user, Kind kind, int page);

private:
    Store& store_;
};

}  // namespace server

#pragma once
// Matches whose room service ended before they did: a server killed in the middle of them, or
// rooms stopped and started again. Nothing can carry such a match on, so it ends as a draw: each
// seat without a place has its fee back, a place already taken keeps what it was paid. Each fee
// is settled at most once whoever settles it (the ledger books one settlement per fee), so a
// later way of ending such matches (bringing them back, say) cannot return a fee twice.
#include <string>
#include <vector>

namespace server {

class Store;

class UnfinishedMatches {
public:
    explicit UnfinishedMatches(Store& store) : store_(store) {}

    // Recorded as started and not over, oldest first.
    std::vector<std::string> list();
    struct Ended {
        int matches = 0;
        int refunds = 0;  // fees returned
    };
    // Ends one (nothing for a match over or unknown); inside the caller's transaction.
    Ended end(const std::string& matchId);
    Ended endAll();

private:
    Store& store_;
};

}  // namespace server

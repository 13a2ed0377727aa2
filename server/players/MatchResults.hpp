#pragma once
// The results of the matches the room service checked, kept in the store: each seat's
// game-backend player id and placing (1 for the winner, 0 unplaced), and for a deadlocked
// board the seats still racing, whose fees come back (a leaver's stays lost). A match may be told twice (when its
// winner is known, then with every place): a later telling only fills in places and draws
// still open, so nothing told is ever taken back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Store;

class MatchResults {
public:
    struct Seat {
        std::string playerId;
        int placing = 0;
        bool feeReturned = false;  // still racing when the board froze
    };
    struct Result {
        std::string room;
        std::string matchId;
        bool draw = false;
        std::vector<Seat> seats;
    };

    explicit MatchResults(Store& store) : store_(store) {}

    // False when it told nothing new.
    bool record(const Result& result);
    std::optional<Result> find(const std::string& matchId);

    // The player plays for that backend account; an earlier link of either is replaced.
    void linkAccount(const std::string& playerId, std::int64_t userId);
    // The game-backend player linked to the account.
    std::optional<std::string> playerOf(std::int64_t userId);
    // The oldest match a player of this account won, nobody claimed yet, and that this
    // account paid a fee for at that table (as the ledger writes it) which is still
    // unsettled; only that match when `matchId` names one.
    std::optional<std::string> unclaimedWin(std::int64_t userId, std::string_view table, std::string_view matchId = {});
    void claimWin(const std::string& matchId, std::int64_t userId);
    // The oldest recorded draw a player of this account was still racing in and whose fee at
    // that table this account paid and has not had back yet.
    std::optional<std::string> unrefundedDraw(std::int64_t userId, std::string_view table);
    void refundDraw(const std::string& matchId, std::int64_t userId);

private:
    Store& store_;
};

}  // namespace server

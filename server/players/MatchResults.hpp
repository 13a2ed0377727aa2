#pragma once
// The results of the matches the room service checked, kept in the store: each seat's
// game-backend player id and placing (1 for the winner, 0 unplaced), and for a deadlocked
// board the seats still racing, and for a match called off every person's seat, whose fees come
// back (a leaver's stays lost). A match may be told twice (when its winner is known, then with
// every place): a later telling only fills in places and returned fees still open, so nothing
// told is ever taken back.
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
        bool feeReturned = false;  // still racing when the board froze, or the match was called off
    };
    struct Result {
        std::string room;
        std::string matchId;
        bool draw = false;
        std::vector<Seat> seats;
        bool cancelled = false;  // never began: every person's fee comes back
        // The server ended it before its end (a stop, or a restart after a crash); not kept,
        // only the reason its refunds are booked under.
        bool endedByServer = false;
    };

    explicit MatchResults(Store& store) : store_(store) {}

    // False when it told nothing new.
    bool record(const Result& result);
    std::optional<Result> find(const std::string& matchId);

    // The player plays for that backend account; an earlier link of either is replaced.
    void linkAccount(const std::string& playerId, std::int64_t userId);
    // The game-backend player linked to the account.
    std::optional<std::string> playerOf(std::int64_t userId);
    // The settled win of the match, and each fee it returned, for the claims to find.
    void markWinPaid(const std::string& matchId, std::int64_t userId);
    void markFeeReturned(const std::string& matchId, std::int64_t userId);

private:
    Store& store_;
};

}  // namespace server

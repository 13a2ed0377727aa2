#pragma once
// The audit after a network run, read straight from the server's database (a reader of its
// own, not the server's code it checks), match by match id, since room names come again
// after a restart and other runs may share the server: each match the phones played is the
// match the room service recorded, with the run's people alone at the run's table and the
// same winner, and the run's people sit in no other; every account's ledger holds the
// operator's credit, one fee for each match its phone played at that match's table, a winning
// of exactly that table's amount for each recorded win, a refund for each recorded draw, and
// nothing else.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apps {

struct AuditedMatch {
    std::string matchId;                // the room's match id, as every phone had it
    std::vector<std::string> players;   // the people's game-backend player ids
    std::optional<std::string> winner;  // the id every phone names first; nothing for a draw
    std::string tableId;
    int seats = 0;                      // computer seats included
    std::int64_t fee = 0, winning = 0;  // minor units, as the phones had the table
};

struct AuditedAccount {
    std::string username;
    std::string playerId;
    std::int64_t credit = 0;
};

class LedgerAudit {
public:
    struct Report {
        std::vector<std::string> lines;   // what was found
        std::vector<std::string> faults;  // what is wrong
    };

    static Report run(const std::filesystem::path& dataDir, const std::vector<AuditedAccount>& accounts,
                      const std::vector<AuditedMatch>& matches);
};

}  // namespace apps

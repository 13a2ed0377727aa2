#pragma once
// The audit after a network run, read straight from the server's database (a reader of its
// own, not the server's code it checks): every account's ledger holds the operator's credit,
// one fee per match it played at that match's table, a winning of exactly that table's
// amount for each win the room service recorded and nothing for any other, a refund for
// each recorded draw, and nothing else; and each match the phones saw is the match the
// room service recorded, with the same winner.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apps {

struct AuditedMatch {
    std::string room;
    std::vector<std::string> players;   // the people's game-backend player ids
    std::optional<std::string> winner;  // the id every phone names first; nothing for a draw
    bool computerSeats = false;         // such rooms are not yet checked, so record no result
    std::string tableId;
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

#pragma once
// The backend's table plans: the request for them and the reading of its answer into the
// two lists of tables, two-player and four-player, in the backend's order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/MatchTypes.hpp"

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;

// One table of the table list with the id the ledger knows it by. A two-player table may
// open only on one day between two times; without them it is always open.
struct TableEntry {
    std::string tableId;
    match::Betting betting;
    std::string date;
    std::string startTime;
    std::string endTime;
};

struct TablePlans {
    std::vector<TableEntry> tables;   // both kinds, in the answer's order
    std::optional<TableEntry> first;  // the answer's first element, when it is a table
    std::string lastTableId;          // of the last element read, a table or not
};

class TablesClient {
public:
    static std::shared_ptr<platform::WebRequest> request(const BackendSettings& settings);
    // The reading stops at the first element that is not a readable table; what came before stays.
    static TablePlans read(std::string_view body);

    // The computer players' settings: "difficulty" and "botswinning" (whether they may win).
    static std::shared_ptr<platform::WebRequest> botSetting(const BackendSettings& settings, std::string_view key);
    // The setting's value; nothing when the answer holds none.
    static std::optional<std::string> readBotSetting(std::string_view body, std::string_view key);
};

}  // namespace backend

#pragma once
// The stakes players can sit down at: player count, entry fee and winning amount.
#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

struct TablePlan {
    std::int64_t id = 0;
    int players = 2;
    std::int64_t fee = 0;      // minor units
    std::int64_t winning = 0;  // minor units
};

class TablePlans {
public:
    explicit TablePlans(Store& store) : store_(store) {}

    std::vector<TablePlan> list();
    std::optional<TablePlan> find(std::int64_t id);
    // Players must be 2 or 4 and both amounts positive; the new id, or nothing.
    std::optional<std::int64_t> add(int players, std::int64_t fee, std::int64_t winning);
    bool set(std::int64_t id, std::int64_t fee, std::int64_t winning);
    bool remove(std::int64_t id);

    static bool valid(int players, std::int64_t fee, std::int64_t winning);

private:
    Store& store_;
};

}  // namespace server

#pragma once
// The fortune wheel's free spin: one per player each `wheel_free_spin_seconds`, its sector
// drawn here from the operator's weights (each sector's chance is its weight over their sum),
// its coins credited as bonus. The phone only shows the sector it is told.
#include <cstdint>
#include <vector>

#include "server/store/Ledger.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"

namespace server {

class FortuneWheel {
public:
    enum class Outcome { Won, Nothing, NotReady };
    struct Spin {
        Outcome outcome = Outcome::NotReady;
        int sector = -1;
        std::int64_t amount = 0;
        Ledger::Movement movement{};
        std::int64_t nextFreeSpin = 0;  // seconds from now
    };

    explicit FortuneWheel(Store& store) : store_(store) {}
    // Seconds until the next free spin; 0 when it is ready.
    std::int64_t nextFreeSpin(std::int64_t user);
    Spin spin(std::int64_t user);
    // The sector a draw in [0, sum of the weights) lands on.
    static int sectorOf(const std::vector<Settings::WheelSector>& sectors, std::int64_t draw);

private:
    Store& store_;
};

}  // namespace server

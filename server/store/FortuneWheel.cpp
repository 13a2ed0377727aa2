/*
 * Grants a timed free spin, draws its sector by weight and books the coins. spin asks nextFreeSpin
 * first and leaves early while time remains. Otherwise it draws, then writes the ledger credit and
 * the wheel_spins row in one transaction; the time in that row is what the next wait is measured
 * from.
 */
#include "server/store/FortuneWheel.hpp"

#include <sodium.h>

#include <algorithm>

namespace server {

int FortuneWheel::sectorOf(const std::vector<Settings::WheelSector>& sectors, std::int64_t draw) {
    std::int64_t reach = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        reach += sectors[i].weight;
        // With weights 50, 30 and 20, a draw of 50 is not below 50 but is below 80, so it lands on
        // index 1. A sector of weight 0 is never hit.
        if (draw < reach) return static_cast<int>(i);
    }
    return static_cast<int>(sectors.size()) - 1;
}

std::int64_t FortuneWheel::nextFreeSpin(std::int64_t user) {
    auto last = store_.db().prepare("SELECT MAX(created) FROM wheel_spins WHERE user_id = ?");
    last.bind(1, user);
    // MAX over no rows still gives one row, holding NULL: a player who has never spun is ready at
    // once.
    if (!last.step() || last.isNull(0)) return 0;
    const auto next = last.integer(0) + Settings(store_).wheelFreeSpinSeconds();
    return std::max<std::int64_t>(0, next - store_.now());
}

FortuneWheel::Spin FortuneWheel::spin(std::int64_t user) {
    Spin spin;
    spin.nextFreeSpin = nextFreeSpin(user);
    if (spin.nextFreeSpin > 0) return spin;
    const auto sectors = Settings(store_).wheelSectors();
    std::int64_t weights = 0;
    for (const auto& sector : sectors) weights += sector.weight;
    // Uniform over the weights' sum (at most 16 million), with no bias of a modulo.
    spin.sector = sectorOf(sectors, randombytes_uniform(static_cast<std::uint32_t>(weights)));
    spin.amount = sectors[static_cast<std::size_t>(spin.sector)].amount;
    store_.db().transaction([&] {
        std::int64_t entry = 0;
        if (spin.amount > 0) {
            spin.movement = Ledger(store_).credit(user, {Balances::Kind::Bonus, spin.amount, "wheel", "fortune wheel"});
            // Throwing leaves before the spin is recorded, so a refused credit does not start the
            // wait.
            if (spin.movement.outcome != Ledger::Outcome::Done)
                throw std::runtime_error("the wheel's reward was refused");
            entry = spin.movement.entry;
        }
        auto row =
            store_.db().prepare("INSERT INTO wheel_spins (user_id, sector, ledger_id, created) VALUES (?, ?, ?, ?)");
        row.bind(1, user).bind(2, spin.sector);
        if (entry == 0)
            row.bindNull(3);
        else
            row.bind(3, entry);
        row.bind(4, store_.now()).run();
    });
    spin.outcome = spin.amount > 0 ? Outcome::Won : Outcome::Nothing;
    spin.nextFreeSpin = Settings(store_).wheelFreeSpinSeconds();
    return spin;
}

}  // namespace server

#pragma once
// A referral code claimed by a new player: once per player, never his own, within the first
// 7 days of his account; the reward goes to both as bonus, in one transaction.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace server {

class Referrals {
public:
    static constexpr std::int64_t kClaimWindowSeconds = std::int64_t{7} * 24 * 3600;

    enum class Outcome { Claimed, NoSuchCode, OwnCode, AlreadyClaimed, TooLate };
    struct Friend {
        std::string name;    // what others see of him
        std::string mobile;  // masked
    };

    explicit Referrals(Store& store) : store_(store) {}
    Outcome claim(std::int64_t user, std::string_view code, std::int64_t reward, Ledger::Movement* movement);
    // The players who claimed this player's code, first first.
    std::vector<Friend> friendsOf(std::int64_t user);

private:
    Store& store_;
};

}  // namespace server

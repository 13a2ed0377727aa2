#pragma once
// The coin packs the store offers (a price and the coins it buys, whole numbers, kept by the
// operator) and the players' requests for them, which the operator answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class CoinPlans {
public:
    static constexpr std::int64_t kMostWhole = 1000000;
    static constexpr int kMostRequestsPerDay = 10;

    struct Plan {
        std::int64_t id = 0;
        std::int64_t amount = 0;  // the price, whole
        std::int64_t coins = 0;   // whole
    };
    struct Request {
        std::int64_t id = 0;
        std::string username;
        std::int64_t amount = 0, coins = 0, created = 0;
    };
    enum class Asked { Requested, NoSuchPlan, TooMany };

    explicit CoinPlans(Store& store) : store_(store) {}
    std::vector<Plan> list();
    std::optional<std::int64_t> add(std::int64_t amount, std::int64_t coins);
    bool remove(std::int64_t id);
    Asked request(std::int64_t user, std::int64_t amount);
    std::vector<Request> requests();

private:
    Store& store_;
};

}  // namespace server

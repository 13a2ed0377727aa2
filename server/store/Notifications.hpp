#pragma once
// Push notifications asked for by the game; stored for the push relay.
#include <cstdint>
#include <string_view>

#include "server/store/Store.hpp"

namespace server {

class Notifications {
public:
    explicit Notifications(Store& store) : store_(store) {}
    std::int64_t add(std::string_view title, std::string_view message);
    std::int64_t count();

private:
    Store& store_;
};

}  // namespace server

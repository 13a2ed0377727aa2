#pragma once
// Push notifications asked for by the game; stored for the push relay, which has a week to
// take them. Bounded: short texts, a few a minute per player.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/store/Store.hpp"

namespace server {

class Notifications {
public:
    static constexpr std::size_t kMaxTitleBytes = 100;
    static constexpr std::size_t kMaxMessageBytes = 500;
    static constexpr int kMaxPerMinute = 5;
    static constexpr std::int64_t kKeptSeconds = std::int64_t{7} * 24 * 3600;

    enum class Outcome { Stored, TooLong, TooMany };

    explicit Notifications(Store& store) : store_(store) {}
    Outcome add(std::int64_t user, std::string_view title, std::string_view message);
    std::int64_t count();

private:
    Store& store_;
};

}  // namespace server

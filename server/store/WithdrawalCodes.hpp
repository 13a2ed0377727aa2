#pragma once
// The one-time codes that confirm a withdrawal: 6 digits, sent to the player through the
// notification outbox, never in an answer or a log, and kept only as their digest; valid 10
// minutes, 5 tries, used once, and at most one new code a minute per player.
#include <cstdint>
#include <string_view>

#include "server/store/Store.hpp"

namespace server {

class WithdrawalCodes {
public:
    static constexpr int kDigits = 6;
    static constexpr std::int64_t kValidSeconds = 10 * 60;
    static constexpr int kTries = 5;
    static constexpr std::int64_t kGapSeconds = 60;

    enum class Issue { Sent, TooSoon };
    enum class Check { Good, Wrong, Expired };  // Expired also for used, tried out or never sent

    explicit WithdrawalCodes(Store& store) : store_(store) {}
    Issue issue(std::int64_t user);
    // A good code is used up by this; a wrong one uses up a try.
    Check use(std::int64_t user, std::string_view code);

private:
    Store& store_;
};

}  // namespace server

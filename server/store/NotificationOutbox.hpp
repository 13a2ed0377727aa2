#pragma once
// What the server tells a player by text message or mail: one-time withdrawal codes, a
// transfer received, a payout paid or refused. Kept in the store for the sender that delivers
// them (the operator's `outbox list` until a real mail or SMS sender is plugged in). A message
// that carries a code ends with the code, and is swept away then; the others are kept a week.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class NotificationOutbox {
public:
    static constexpr std::int64_t kKeptSeconds = std::int64_t{7} * 24 * 3600;

    struct Message {
        std::int64_t id = 0;
        std::string username;
        std::string address;  // the account's mobile number, or its e-mail address without one
        std::string text;
        std::int64_t created = 0;
    };

    explicit NotificationOutbox(Store& store) : store_(store) {}
    // expires: when the message is of no use any more (0: after the usual week).
    void send(std::int64_t user, std::string_view text, std::int64_t expires = 0);
    // Oldest first; what has expired is gone.
    std::vector<Message> list();

private:
    void sweep();

    Store& store_;
};

}  // namespace server

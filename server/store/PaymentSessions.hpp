#pragma once
// Deposits through the payment gateway's pages. Opening the page records a session of the
// player for the amount; the gateway's confirmation (the sandbox's Pay) credits it to his
// deposited balance once, by a ledger row the session keeps; Cancel closes it. The phone's
// add-wallet only asks whether its latest session was paid and credited, once: seeing the
// success page proves nothing, so nothing the phone says credits a coin.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace server {

class PaymentSessions {
public:
    static constexpr std::int64_t kMostUnits = std::int64_t{100000} * 100;  // one deposit at most
    static constexpr std::int64_t kOpenSeconds = 3600;                      // a page not paid in an hour is dead
    static constexpr int kMostOpen = 100;                                   // pages of one player an hour

    struct Session {
        std::string id;
        std::int64_t user = 0;
        std::int64_t amount = 0;
        std::string state;  // open, paid or cancelled
        std::int64_t created = 0;
    };
    enum class Payment { Credited, NotOpen };
    enum class Added { Added, NoPayment, AlreadyAdded, OtherAmount };

    explicit PaymentSessions(Store& store) : store_(store) {}

    // The new session's id, or nothing when the player opened too many pages this hour.
    std::optional<std::string> open(std::int64_t user, std::int64_t amount, std::string_view gateway);
    std::optional<Session> find(std::string_view id);
    // The gateway's confirmation: an open, unexpired session is credited once.
    Ledger::Movement pay(const Session& session);
    bool cancel(const Session& session);
    // A real gateway's confirmation is signed with the secret the operator shares with it: the
    // HMAC-SHA256, as lower-case hex, of the session's id, a colon and the amount as decimal text.
    static std::string signatureOf(std::string_view secret, std::string_view session, std::int64_t amount);
    static bool signatureMatches(std::string_view secret, const Session& session, std::string_view signature);
    // Whether the player's latest session was paid for this amount; answered Added once.
    Added add(std::int64_t user, std::int64_t amount, Ledger::Movement* balance);

private:
    Store& store_;
};

}  // namespace server

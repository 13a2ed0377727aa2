#pragma once
// Tokens that let a player into the realtime services: a keyed MAC (HMAC-SHA-512-256) over
// the player id, the application id and an expiry, with a server secret. The room service
// checks one without asking anybody, and a client can neither change the player id nor
// the application nor stretch the expiry without the secret. Safe to share between threads.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace server {

class Store;

class RealtimeTokens {
public:
    static constexpr std::int64_t kLifetimeSeconds = std::int64_t{24} * 60 * 60;
    static constexpr std::size_t kSecretBytes = 32;

    // secret: kSecretBytes raw bytes.
    explicit RealtimeTokens(std::string secret);

    // The server's secret from the store's settings, made (random) at the first start.
    static std::string secretOf(Store& store);

    // "<expiry>.<MAC as hex>"
    std::string issue(std::string_view playerId, std::string_view application, std::int64_t expiry) const;
    bool valid(std::string_view playerId, std::string_view application, std::string_view token, std::int64_t now) const;

    // The room service's check: a valid token of `application` at the clock's time (seconds).
    std::function<bool(const std::string&, const std::string&)> checker(std::string application,
                                                                        std::function<std::int64_t()> clock) const;

private:
    std::string mac(std::string_view playerId, std::string_view application, std::int64_t expiry) const;

    std::string secret_;
};

}  // namespace server

/*
 * Issues and checks tokens that tie a player id and an application to an expiry time, using an
 * HMAC over all three. secretOf gets the key from the store, making it on first use; issue writes
 * the expiry and its HMAC, and valid computes the HMAC again and compares. Tokens are not stored,
 * so one holds until its expiry as long as the secret stays the same.
 */
#include "server/players/RealtimeTokens.hpp"

#include <sodium.h>

#include <charconv>
#include <stdexcept>

#include "server/store/Store.hpp"

namespace server {

namespace {

constexpr const char* kSecretKey = "realtime_secret";

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero byte, so the buffer has room for it and the byte
    // is dropped afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Each part with its length first, so no two different triples give the same text.
std::string macInput(std::string_view playerId, std::string_view application, std::int64_t expiry) {
    // Player "ab" with application "c" and expiry 9 gives "2:ab1:c9", while "a" with "bc" gives
    // "1:a2:bc9"; without the lengths both would be "abc9".
    std::string text;
    for (std::string_view part : {playerId, application}) {
        text += std::to_string(part.size());
        text += ':';
        text += part;
    }
    text += std::to_string(expiry);
    return text;
}

}  // namespace

RealtimeTokens::RealtimeTokens(std::string secret) : secret_(std::move(secret)) {
    // sodium_init answers 1 when the library is already running, so only a negative result is a
    // failure and several objects can be made.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (secret_.size() != kSecretBytes) throw std::invalid_argument("a realtime secret is 32 bytes");
}

std::string RealtimeTokens::secretOf(Store& store) {
    auto& db = store.db();
    std::string hex;
    // Reading and creating share a transaction, and a stored secret is always preferred: replacing
    // it would make every token issued before invalid.
    db.transaction([&] {
        auto query = db.prepare("SELECT value FROM settings WHERE key = ?");
        query.bind(1, kSecretKey);
        if (query.step()) {
            hex = query.text(0);
            return;
        }
        unsigned char bytes[kSecretBytes];
        randombytes_buf(bytes, sizeof bytes);
        hex = toHex(bytes, sizeof bytes);
        db.prepare("INSERT INTO settings (key, value) VALUES (?, ?)").bind(1, kSecretKey).bind(2, hex).run();
    });
    std::string secret(kSecretBytes, '\0');
    std::size_t length = 0;
    // The length is checked as well because shorter hex can decode without an error and leave the
    // rest of the key as zeros.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(secret.data()), secret.size(), hex.data(), hex.size(), nullptr,
                       &length, nullptr) != 0 ||
        length != kSecretBytes) {
        throw std::runtime_error("the stored realtime secret is not 32 bytes of hex");
    }
    return secret;
}

std::string RealtimeTokens::mac(std::string_view playerId, std::string_view application, std::int64_t expiry) const {
    const std::string input = macInput(playerId, application, expiry);
    unsigned char out[crypto_auth_BYTES];
    crypto_auth_hmacsha512256_state state;
    crypto_auth_hmacsha512256_init(&state, reinterpret_cast<const unsigned char*>(secret_.data()), secret_.size());
    crypto_auth_hmacsha512256_update(&state, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    crypto_auth_hmacsha512256_final(&state, out);
    return toHex(out, sizeof out);
}

std::string RealtimeTokens::issue(std::string_view playerId, std::string_view application, std::int64_t expiry) const {
    // The expiry stands in plain text because valid needs it to compute the same HMAC.
    return std::to_string(expiry) + "." + mac(playerId, application, expiry);
}

bool RealtimeTokens::valid(std::string_view playerId, std::string_view application, std::string_view token,
                           std::int64_t now) const {
    const auto dot = token.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::int64_t expiry = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + dot, expiry);
    // The number must fill everything before the dot, so "12x." is refused. A token expiring at
    // 100 is already refused at 100.
    if (error != std::errc{} || end != token.data() + dot || expiry <= now) return false;
    // The HMAC covers the expiry read from the token, so a token with an altered expiry no longer
    // matches.
    const std::string expected = mac(playerId, application, expiry);
    const auto given = token.substr(dot + 1);
    // Sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // sides. It takes constant time, so its timing does not show where they differ.
    return given.size() == expected.size() && sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

std::function<bool(const std::string&, const std::string&)> RealtimeTokens::checker(
    std::string application, std::function<std::int64_t()> clock) const {
    // The checker holds its own copy of this object, secret included, so it may outlive the
    // original. The clock is asked at each check, not once when the checker is made.
    return [tokens = *this, application = std::move(application), clock = std::move(clock)](const std::string& playerId,
                                                                                            const std::string& token) {
        return tokens.valid(playerId, application, token, clock());
    };
}

}  // namespace server

/*
 * Wraps libsodium for two kinds of secret. Passwords get a slow, salted hash whose cost is fixed
 * when the object is built, and are checked by verifying, not by comparing hashes. Tokens and
 * codes come from the library's random generator, and digest gives a fast, repeatable hash of such
 * a value. The static functions start the library themselves, so they need no Secrets object.
 */
#include "server/store/Secrets.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace server {

namespace {
// No I, O, 0 or 1, which are misread when a code is typed from a screen.
constexpr std::string_view kReferralAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kReferralCodeLength = 8;

// sodium_bin2hex also writes a terminating zero, hence the extra byte that is dropped afterwards:
// 32 bytes need a buffer of 65 and give 64 characters.
std::string toHex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}
// Repeated calls are harmless: sodium_init returns 1 once the library is running, and only a
// negative result is a failure.
void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}
}  // namespace

Secrets::Secrets(Strength strength)
    : interactive_(strength == Strength::Interactive),
      opsLimit_(strength == Strength::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN),
      memLimit_(strength == Strength::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN) {
    ensureSodium();
}

std::string Secrets::hashPassword(std::string_view password) const {
    char hash[crypto_pwhash_STRBYTES];
    // The resulting string carries its own salt and limits, so verifyPassword needs neither, and
    // hashes made at another strength still verify.
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return hash;
}

bool Secrets::verifyPassword(std::string_view hash, std::string_view password) const {
    // The copy guarantees the terminating zero that libsodium expects and a string_view does not
    // promise.
    const std::string stored(hash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

const std::string& Secrets::decoyHash() const {
    // One per strength, made on first use; a static's first initialisation is thread-safe.
    if (interactive_) {
        static const std::string interactive = hashPassword(randomToken());
        return interactive;
    }
    static const std::string minimal = hashPassword(randomToken());
    return minimal;
}

std::string Secrets::randomToken() {
    ensureSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return toHex(bytes, sizeof bytes);
}

std::string Secrets::randomCode(int digits) {
    ensureSodium();
    std::string code;
    // Drawing digit by digit keeps leading zeros, so the code has exactly `digits` characters.
    for (int i = 0; i < digits; ++i) code += static_cast<char>('0' + randombytes_uniform(10));
    return code;
}

std::string Secrets::randomReferralCode() {
    ensureSodium();
    std::string code;
    for (std::size_t i = 0; i < kReferralCodeLength; ++i)
        code += kReferralAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kReferralAlphabet.size()))];
    return code;
}

bool Secrets::isReferralCode(std::string_view code) {
    return code.size() == kReferralCodeLength && code.find_first_not_of(kReferralAlphabet) == std::string_view::npos;
}

std::string Secrets::digest(std::string_view secret) {
    ensureSodium();
    unsigned char out[crypto_generichash_BYTES];
    // No key and no salt: equal secrets give equal digests, so a stored digest can be looked up.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr,
                       0);
    return toHex(out, sizeof out);
}

}  // namespace server

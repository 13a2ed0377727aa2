#pragma once
// Password hashes (Argon2id), session tokens and one-time codes, all from libsodium.
// Tokens and codes are stored only as their digest. A Secrets is a small value whose
// members may be called from any thread.
#include <string>
#include <string_view>

namespace server {

class Secrets {
public:
    enum class Strength { Interactive, Minimal };  // Minimal is for tests only

    explicit Secrets(Strength strength = Strength::Interactive);

    std::string hashPassword(std::string_view password) const;
    bool verifyPassword(std::string_view hash, std::string_view password) const;
    // A hash of no one's password at this strength: checking against it costs what checking a
    // real one does, so an unknown login name answers no faster than a known one.
    const std::string& decoyHash() const;

    static std::string randomToken();           // 32 random bytes as hex
    static std::string randomCode(int digits);  // decimal one-time code
    static std::string randomReferralCode();    // 8 upper-case letters and digits
    // Whether the code is made of what randomReferralCode makes one of (an operator's own code too).
    static bool isReferralCode(std::string_view code);
    static std::string digest(std::string_view secret);  // BLAKE2b-256 as hex

private:
    bool interactive_;
    unsigned long long opsLimit_;
    std::size_t memLimit_;
};

}  // namespace server

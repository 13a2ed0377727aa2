#pragma once
// Draws anyone can recompute once the room reveals its seed. Roll n of a match reads the
// bytes of HMAC-SHA-256(key = the room's 32-byte seed, message = "<seeds>:<n>:<k>") for
// k = 0, 1, ... in turn, where <seeds> is the phones' seeds as the room joined them and n, k
// are plain decimal. A draw from lo to hi (hi excluded, w = hi - lo values) takes the next
// byte b below 256 - 256 % w and answers lo + b % w, so no face is likelier than another; a
// real between lo and hi takes the next four bytes as a big-endian number u and answers
// lo + (hi - lo) * u / (2^32 - 1).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FairDraws {
public:
    static constexpr std::size_t kSeedBytes = 32;
    using Seed = std::array<std::uint8_t, kSeedBytes>;

    // A new secret seed from the operating system's generator.
    static Seed randomSeed();
    // The SHA-256 of the seed in lowercase hex: what the room shows before the first roll.
    static std::string commitment(const Seed& seed);
    static std::string hex(const Seed& seed);
    // 64 hex digits, either case; nothing for anything else.
    static std::optional<Seed> seedFromHex(std::string_view text);

    FairDraws(const Seed& key, std::string_view seeds, std::uint64_t roll);

    int range(int lo, int hiExclusive);
    float range(float lo, float hi);

private:
    std::uint8_t nextByte();

    Seed key_;
    std::string prefix_;  // "<seeds>:<n>:"
    std::array<std::uint8_t, 32> block_{};
    std::uint64_t nextBlock_ = 0;
    std::size_t used_ = block_.size();
};

}  // namespace platform

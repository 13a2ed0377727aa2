/*
 * Turns a seed into a repeatable stream of bytes and draws numbers from it. Both range() overloads
 * read through nextByte(), which computes a new HMAC block when the last is used up. Draws share
 * that position, so the same results need the same calls in the same order.
 */
#include "platform/fairdice/FairDraws.hpp"

#include <sodium.h>

#include <stdexcept>

namespace platform {

namespace {

void ensureSodium() {
    // sodium_init() may be called repeatedly and answers 1 once it is initialised, so only a
    // negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <std::size_t N>
std::string toHex(const std::array<std::uint8_t, N>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * N);
    for (const auto b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xf]);
    }
    return out;
}

}  // namespace

FairDraws::Seed FairDraws::randomSeed() {
    ensureSodium();
    Seed seed;
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

std::string FairDraws::commitment(const Seed& seed) {
    ensureSodium();
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), seed.data(), seed.size());
    return toHex(digest);
}

std::string FairDraws::hex(const Seed& seed) { return toHex(seed); }

std::optional<FairDraws::Seed> FairDraws::seedFromHex(std::string_view text) {
    // The exact length is checked first, which keeps both indexes below in range.
    if (text.size() != 2 * kSeedBytes) return std::nullopt;
    Seed seed;
    for (std::size_t i = 0; i < kSeedBytes; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example "7f" gives 7 * 16 + 15 = 127.
        seed[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return seed;
}

FairDraws::FairDraws(const Seed& key, std::string_view seeds, std::uint64_t roll)
    : key_(key), prefix_(std::string(seeds) + ":" + std::to_string(roll) + ":") {
    // The HMAC call takes bare pointers, so key_ and block_ must have exactly the sizes libsodium
    // reads and writes.
    static_assert(crypto_auth_hmacsha256_KEYBYTES == kSeedBytes);
    static_assert(crypto_auth_hmacsha256_BYTES == 32);
    ensureSodium();
}

std::uint8_t FairDraws::nextByte() {
    // used_ starts at the block's size, so the first call computes block 0.
    if (used_ == block_.size()) {
        const std::string message = prefix_ + std::to_string(nextBlock_++);
        crypto_auth_hmacsha256(block_.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                               key_.data());
        used_ = 0;
    }
    return block_[used_++];
}

int FairDraws::range(int lo, int hiExclusive) {
    const int width = hiExclusive - lo;
    // These widths answer lo without using up a byte, leaving later draws where they were.
    if (width <= 1 || width > 256) return lo;
    // For width 6 the limit is 256 - 4 = 252: bytes 252 to 255 are drawn again, and each remainder
    // keeps 42 bytes.
    const int limit = 256 - 256 % width;
    for (;;) {
        const int b = nextByte();
        if (b < limit) return lo + b % width;
    }
}

float FairDraws::range(float lo, float hi) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | nextByte();
    // The largest u makes the factor 1, so unlike the integer draw this one can reach the upper
    // end.
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(u) / 4294967295.0);
}

}  // namespace platform

/*
 * Builds the key from the low byte of each random word, two hex digits per pass, so the even
 * kLength is met exactly.
 */
#include "backend/IdempotencyKey.hpp"

#include <random>

namespace backend {

std::string IdempotencyKey::draw() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string key;
    key.reserve(kLength);
    while (key.size() < kLength) {
        const auto bits = source();
        key += kDigits[bits & 0xf];
        key += kDigits[(bits >> 4) & 0xf];
    }
    return key;
}

}  // namespace backend

#pragma once
// The key a fee carries so that the server books it once however often it is sent: 32
// lower-case hex digits of 16 bytes from the system's random source. The device's seeded
// generator would give two phones of the same seed the same keys.
#include <string>

namespace backend {

class IdempotencyKey {
public:
    static constexpr std::size_t kLength = 32;
    static std::string draw();
};

}  // namespace backend

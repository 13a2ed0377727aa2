#pragma once
// Reads a fuzz input as the pieces a target needs. Nothing here fails: an exhausted input
// answers zeros and empty texts, so every byte string is some valid case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return rest_.empty(); }
    std::string_view rest() const { return rest_; }

    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    // A byte as a small signed number, -128 to 127.
    int signedByte() {
        const int b = byte();
        return b < 128 ? b : b - 256;
    }
    // Up to the next `separator` (dropped) or the end.
    std::string_view until(char separator) {
        const auto at = rest_.find(separator);
        const std::string_view piece = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
        return piece;
    }

private:
    std::string_view rest_;
};

// Every piece of `text` between separators, empty pieces included.
inline std::vector<std::string_view> splitAll(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

}  // namespace fuzzing

// A broken property of a target: reported like a crash, so both engines keep the input.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) ::fuzzing::propertyBroken(#condition, __FILE__, __LINE__); \
    } while (false)

namespace fuzzing {
[[noreturn]] void propertyBroken(const char* condition, const char* file, int line);
}

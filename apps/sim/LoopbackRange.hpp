#pragma once
// A block of IPv4 loopback addresses written as a prefix, "127.0.5.0/24": the addresses the
// network kind's phones send their requests from, one each. Two runs against one server that
// are given blocks apart share no address, so no per-address limit of the server counts the
// phones of both.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apps {

class LoopbackRange {
public:
    // Nothing unless the text is a prefix inside 127.0.0.0/8 with no host bits set.
    static std::optional<LoopbackRange> parse(std::string_view text);

    // The addresses a phone may take: every one of the block but its first, which names it.
    std::uint32_t size() const { return count_ - 1; }
    // Phone n's address (n below size()), dotted.
    std::string address(std::uint32_t n) const;

private:
    LoopbackRange(std::uint32_t first, std::uint32_t count) : first_(first), count_(count) {}

    std::uint32_t first_;
    std::uint32_t count_;
};

}  // namespace apps

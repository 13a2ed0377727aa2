// The realtime service's packets, read by the service (a client's requests) and by a
// client (the service's messages): any bytes are refused or read, and what was read writes
// back as bytes that read the same message again.
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "platform/realtime/RoomWire.hpp"

using platform::RoomWire;

namespace {

template <class Decode>
void expectStableRoundTrip(std::string_view bytes, Decode decode) {
    const auto message = decode(bytes);
    if (!message) return;
    const std::string written = RoomWire::encode(*message);
    const auto reread = decode(written);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(RoomWire::encode(*reread) == written);
    // Only duplicate property keys are dropped on the way; nothing is ever added.
    FUZZ_CHECK(written.size() <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    expectStableRoundTrip(bytes, [](std::string_view b) { return RoomWire::decodeClient(b); });
    expectStableRoundTrip(bytes, [](std::string_view b) { return RoomWire::decodeServer(b); });
    if (const auto request = RoomWire::decodeClient(bytes)) FUZZ_CHECK(RoomWire::nameOf(*request) != nullptr);
    return 0;
}

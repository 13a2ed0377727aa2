// The messages of an online match as the phones receive them: two phones in a room play a
// match by themselves while any sequence of events and remote calls, with any code, sender
// and content, arrives between their frames. Whatever arrives, no phone crashes or hangs;
// what the rules do not allow is dropped by the checks of the board and match controller.
//
// Input: one byte of setup (seed, seats, rule set), then records of
//   frames, phone, code, sender, content kind, content length, content bytes.
// FUZZ_LOG=1 shows the phones' log, to read a corpus file by.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.hpp"
#include "apps/sim/SimTable.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace {

constexpr int kCodes[] = {match::rules::DiceRolled,  match::rules::PawnMoved,       match::rules::StartPrivateMatch,
                          match::rules::TurnPassed,  match::rules::StartWithBots,   match::rules::StartTableMatch,
                          match::rules::ChatText,    match::rules::ChatEmoji,       match::rules::PlayerFinished,
                          match::rules::FriendAdded, match::rules::GameSceneStarted};
constexpr const char* kCalls[] = {"SetAliveState", "", "LeaveRoom"};

// Codes below 128 name the match's own, so most records are messages a phone acts on.
int codeOf(std::uint8_t b) {
    return b < 128 ? kCodes[b % std::size(kCodes)] : static_cast<int>(b) + 72;  // 200..327: beyond the range
}

platform::EventContent contentOf(std::uint8_t kind, std::string_view bytes) {
    switch (kind % 4) {
        case 0: return std::monostate{};
        case 1: {
            std::uint32_t value = 0;
            for (char c : bytes.substr(0, 4)) value = value << 8 | static_cast<std::uint8_t>(c);
            // Small numbers are seats and pawns; the rest tests the limits.
            return bytes.size() <= 1 ? static_cast<std::int32_t>(value % 6) : static_cast<std::int32_t>(value);
        }
        case 2: return std::string(bytes);
        default: return !bytes.empty() && (bytes[0] & 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::Log::setConsole(std::getenv("FUZZ_LOG") != nullptr);
        platform::Log::setLevel(std::getenv("FUZZ_LOG") ? platform::LogLevel::Info : platform::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    fuzzing::FuzzInput input(data, size);
    const std::uint8_t shape = input.byte();
    apps::SimTable::Setup setup;
    setup.kind = apps::SimKind::Online;
    setup.seats = shape & 0x80 ? 4 : 2;
    setup.humans = 2;
    setup.mode = static_cast<match::MyGameMode>((shape >> 5) % 3);
    setup.seed = shape & 0x1f;
    apps::SimTable table(setup);

    for (int records = 0; !input.empty() && records < 64; ++records) {
        const int frames = input.byte() % 16;
        const int phone = input.byte() % table.phones();
        const int code = codeOf(input.byte());
        const std::uint8_t senderByte = input.byte();
        const int sender = senderByte < 200 ? senderByte % 4 : static_cast<std::int8_t>(senderByte);
        const std::uint8_t kind = input.byte();
        const std::size_t length = input.byte() % 32;
        std::string bytes;
        for (std::size_t i = 0; i < length && !input.empty(); ++i) bytes.push_back(static_cast<char>(input.byte()));

        for (int f = 0; f < frames; ++f) table.step();
        auto& device = table.device(phone);
        platform::Device::Scope scope(device);
        auto& realtime = device.service<platform::RealtimeClient>();
        if (kind & 0x80) {
            realtime.deliverCall({kCalls[code % std::size(kCalls)], contentOf(kind, bytes), sender});
        } else {
            realtime.deliverEvent({code, contentOf(kind, bytes), sender});
        }
    }
    // The match goes on for a while after the last message; bounded in virtual time.
    table.runUntil([&table] { return table.finishedEverywhere(); }, 30);
    return 0;
}

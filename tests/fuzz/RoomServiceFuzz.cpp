// The room service behind the network: any sequence of requests from a few players (and
// from peers that are gone), with any names, sizes, properties, codes and contents. After
// each step the rooms hold together: every player is in one room at most, actor numbers
// are distinct, the master is a member, and every queued delivery writes out as a packet
// that reads back.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RoomWire.hpp"
#include "server/rooms/RoomService.hpp"

using platform::RoomWire;
using server::PeerId;
using server::RoomService;

namespace {

std::string textOf(fuzzing::FuzzInput& input) {
    std::string text;
    for (std::uint8_t n = input.byte() % 80; n > 0 && !input.empty(); --n)
        text.push_back(static_cast<char>(input.byte()));
    // (Arguments are read one statement at a time: the order C++ evaluates a call's arguments
    // in differs between compilers, and an input must mean the same to both builds.)
    // A few names come back often, so that requests meet the same rooms and keys.
    return text.size() == 1 ? std::string(1, static_cast<char>('a' + text[0] % 4)) : text;
}

platform::EventContent contentOf(fuzzing::FuzzInput& input) {
    switch (input.byte() % 4) {
        case 0: return std::monostate{};
        case 1: {
            const std::uint32_t high = input.byte();
            return static_cast<std::int32_t>(high << 24 | input.byte());
        }
        case 2: return textOf(input);
        default: return input.byte() % 2 == 0;
    }
}

platform::PropertyMap propertiesOf(fuzzing::FuzzInput& input) {
    platform::PropertyMap map;
    for (int n = input.byte() % 4; n > 0; --n) {
        std::string key = textOf(input);
        map[std::move(key)] = textOf(input);
    }
    return map;
}

void expectWhole(const RoomService& rooms, const std::vector<PeerId>& peers) {
    std::set<PeerId> seated;
    for (const auto& name : rooms.roomNames()) {
        const auto players = rooms.players(name);
        FUZZ_CHECK(!players.empty());
        std::set<int> actors;
        bool masterIn = false;
        for (const auto& p : players) {
            FUZZ_CHECK(p.actor > 0 && actors.insert(p.actor).second);
            masterIn |= p.actor == rooms.masterActor(name);
        }
        FUZZ_CHECK(masterIn);
    }
    for (PeerId peer : peers) {
        if (!rooms.connected(peer)) continue;
        const auto room = rooms.roomOf(peer);
        FUZZ_CHECK(room.has_value() == (rooms.actorOf(peer) > 0));
        if (room) FUZZ_CHECK(rooms.hasRoom(*room) && seated.insert(peer).second);
        FUZZ_CHECK(rooms.pendingDeliveries(peer) <= RoomService::kMaxPendingDeliveries);
    }
}

void deliver(RoomService& rooms, PeerId peer) {
    for (const auto& delivery : rooms.poll(peer)) {
        const std::string packet = RoomWire::encode(RoomWire::toMessage(delivery));
        FUZZ_CHECK(RoomWire::decodeServer(packet).has_value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::Log::setConsole(false);
        platform::Log::setLevel(platform::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    fuzzing::FuzzInput input(data, size);
    RoomService rooms;
    std::vector<PeerId> peers;
    for (const char* name : {"A", "B", "C"})
        if (const auto peer = rooms.connect(name)) peers.push_back(*peer);
    for (int steps = 0; !input.empty() && steps < 200; ++steps) {
        const std::uint8_t op = input.byte();
        const std::uint8_t who = input.byte();
        // Mostly the players; now and then a peer the service never had.
        const PeerId peer = who < 240 ? peers[who % peers.size()] : static_cast<PeerId>(who);
        switch (op % 14) {
            case 0: {
                platform::RoomOptions options;
                options.maxPlayers = input.signedByte();
                options.isOpen = input.byte() % 4 != 0;
                options.isVisible = input.byte() % 4 != 0;
                options.properties = propertiesOf(input);
                for (int n = input.byte() % 3; n > 0; --n) options.listedKeys.push_back(textOf(input));
                std::string name = textOf(input);
                rooms.createRoom(peer, std::move(name), options);
                break;
            }
            case 1: rooms.joinRoom(peer, textOf(input)); break;
            case 2: {
                const auto expected = propertiesOf(input);
                rooms.joinRandomRoom(peer, expected, input.signedByte());
                break;
            }
            case 3: rooms.leaveRoom(peer); break;
            case 4: rooms.setRoomOpen(peer, input.byte() % 2 == 0); break;
            case 5: rooms.setRoomVisible(peer, input.byte() % 2 == 0); break;
            case 6:
            case 7: {
                std::string key = textOf(input);
                std::string value = textOf(input);
                if (op % 14 == 6) {
                    rooms.setRoomProperty(peer, std::move(key), std::move(value));
                } else {
                    rooms.setActorProperty(peer, std::move(key), std::move(value));
                }
                break;
            }
            case 8: {
                const int high = input.byte();
                const int code = high * 2 + input.byte() % 2;  // 0..511: past the last code too
                rooms.raiseEvent(peer, code, contentOf(input));
                break;
            }
            case 9: {
                std::string name = textOf(input);
                auto argument = contentOf(input);
                rooms.callRemote(peer, std::move(name), std::move(argument), input.byte() % 2 == 0);
                break;
            }
            case 10: {
                const std::string room = textOf(input);
                rooms.setRoomOpen(room, input.byte() % 2 == 0);
                break;
            }
            case 11: rooms.disconnect(peer); break;
            case 12:
                if (const auto again = rooms.connect(textOf(input))) peers.push_back(*again);
                break;
            default: deliver(rooms, peer);
        }
        expectWhole(rooms, peers);
    }
    for (PeerId peer : peers) deliver(rooms, peer);
    return 0;
}

#pragma once
// One match played headless in virtual time: the phones of its seats (one for a match on
// one phone, one per person online, joined by an in-process room), the game scene on each,
// and the automatic player for the people's seats.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "apps/sim/MatchRecorder.hpp"
#include "apps/sim/SimOptions.hpp"
#include "server/rooms/RoomService.hpp"

namespace platform {
class Device;
}
namespace matchflow {
class GameGUIController;
}
namespace server {
class InProcessRealtimeClient;
}

namespace apps {

class SimTable {
public:
    struct Setup {
        SimKind kind = SimKind::Computer;
        match::MyGameMode mode = match::MyGameMode::Classic;
        int seats = 4;
        int humans = 1;  // online only
        std::uint64_t seed = 1;
        std::ostream* transcript = nullptr;
        bool autoplay = true;
    };
    // Longest frame while something moves, and longest jump while only timers run.
    static constexpr double kMotionFrame = 0.17;
    static constexpr double kMaxJump = 1.0;
    // How late a message between phones arrives at most: one network frame.
    static constexpr double kMessageFrame = 0.05;

    explicit SimTable(const Setup& setup);
    ~SimTable();
    SimTable(const SimTable&) = delete;
    SimTable& operator=(const SimTable&) = delete;

    int phones() const { return static_cast<int>(devices_.size()); }
    platform::Device& device(int d) { return *devices_[d]; }
    matchflow::GameGUIController* controller(int d);
    // Steps every phone by one frame of the same length, phone 0 first.
    void step();
    // Steps until every phone shows the results window or `limit` virtual seconds pass.
    bool playOut(double limit);
    // Asks `done` before every frame.
    template <class Done>
    bool runUntil(Done&& done, double limit) {
        const double end = now() + limit;
        while (!done()) {
            if (now() >= end) return false;
            step();
        }
        return true;
    }
    bool finishedEverywhere();
    const MatchTally& tally() const { return tally_; }
    server::RoomService& rooms() { return rooms_; }
    server::InProcessRealtimeClient& client(int d) { return *clients_[d]; }

private:
    double now();  // phone 0's game time
    [[gnu::noinline]] matchflow::GameGUIController* findController(int d);
    void preparePhone(int d, const std::string& id, const std::vector<std::string>& others);
    void seatOnline(const Setup& setup);
    void startRoomMatch(server::InProcessRealtimeClient& master, bool computerSeats);
    void startScenes(const Setup& setup);

    server::RoomService rooms_;  // outlives the phones' clients
    std::vector<std::unique_ptr<platform::Device>> devices_;
    std::vector<server::InProcessRealtimeClient*> clients_;  // owned by the phones
    MatchTally tally_;
    // Per phone, with the count of scene loads it was found at.
    std::vector<std::pair<matchflow::GameGUIController*, std::uint64_t>> controllers_;
};

}  // namespace apps

#pragma once
// One phone of the network simulator: a headless device running the game's own scenes and
// clients (the login screen's account requests, the menu's table choice, matchmaking, the
// match) against a real server, over its own REST session and its own ENet connection.
// Nothing here plays for the phone but the automatic player on its match.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "apps/sim/MatchRecorder.hpp"
#include "match/MatchTypes.hpp"
#include "platform/realtime/LossyRelay.hpp"

namespace platform {
class Device;
class EnetRealtimeClient;
}  // namespace platform
namespace backend {
class APIManager;
}
namespace matchflow {
class GameGUIController;
}

namespace apps {

class NetworkPhone {
public:
    struct Setup {
        int index = 0;
        std::string baseUrl;  // the one address the phone is told
        std::string username;
        std::string sourceAddress;  // its own loopback address for REST; empty: the system's
        std::uint64_t seed = 1;
        platform::LinkFaults faults;
    };

    explicit NetworkPhone(const Setup& setup);
    ~NetworkPhone();
    NetworkPhone(const NetworkPhone&) = delete;
    NetworkPhone& operator=(const NetworkPhone&) = delete;

    platform::Device& device() { return *device_; }
    const std::string& username() const { return username_; }
    platform::EnetRealtimeClient& rooms() { return *rooms_; }
    backend::APIManager& api();

    // The login screen's sign-up and login, as typed by the player.
    void signUp();
    void logIn();
    // No account request is on its way (nor waiting to be asked again).
    bool requestsDone();
    std::size_t webRequestsPending();
    // The sign-up answer said the account was made.
    bool signedUp();
    // On the menu with the tables read and the room service's lobby reached.
    bool readyToPlay();
    std::string playerId();
    // The player record again (after the operator's credit): the balance the server holds.
    void readRecord();
    // The fee of the table of this size and plan id (empty: its first) as the backend listed
    // it, in minor units; 0 when it lists no such table.
    std::int64_t tableFee(int seats, const std::string& tableId);

    // Starts a match's transcript (this phone's lines) for the next match.
    void listen(std::ostream* transcript, std::uint64_t seed, MatchTally* tally);
    // Opens the table list of `seats`, taps the table of `mode` and this plan id (empty: the
    // first), and presses play; false when the list has no such table.
    bool playTable(match::MyGameMode mode, int seats, const std::string& tableId);
    // The table chosen: id, fee and winning (minor units) as the phone has them.
    std::string tableId();
    std::int64_t fee();
    std::int64_t winning();
    // The match id the room told with its dice commitment; empty before the start.
    std::string matchId();

    matchflow::GameGUIController* match();
    // The automatic player takes the seat once the match scene is there (once per match).
    void autoplay();
    bool finished();
    // The player id the results window names first, or nothing for a draw.
    std::optional<std::string> winner();
    // The results window's button back to the menu.
    void leaveMatch();

private:
    // Where the table of this plan id (empty: the first) stands in the list of `seats`.
    std::optional<std::size_t> tablePosition(int seats, const std::string& tableId);

    std::unique_ptr<platform::Device> device_;
    platform::EnetRealtimeClient* rooms_ = nullptr;
    std::string username_;
    int index_;
    std::uint64_t seed_;
    int matches_ = 0;
    bool autoplaying_ = false;
};

}  // namespace apps

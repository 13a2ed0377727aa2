#pragma once
// Random matchmaking for a table: join an open room of the same mode, size and payout or
// create one, wait for people, fill the seats left with computer players after the long
// wait when the backend allows them, and have the master client start the match on every
// phone at once. Lives on a root kept across scene loads, so a room joined from the menu
// stays joined in the game scene. Works on the device's EnetRealtimeClient.
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace platform {
class Device;
class EnetRealtimeClient;
struct RoomJoinAnswer;
struct RoomPlayer;
struct RealtimeEvent;
}  // namespace platform

namespace online {

class Matchmaker : public platform::Component {
public:
    static constexpr const char* kRoot = "Matchmaking";
    // How long a room waits for people before computer players may take the seats left.
    static constexpr double kDefaultPlayerWaitSeconds = 1800;
    static constexpr double kStartWithBotsDelaySeconds = 1;
    static constexpr double kStartDelaySeconds = 3;
    static constexpr double kConnectionPollSeconds = 10;
    static constexpr double kLookAgainMinSeconds = 3;
    static constexpr double kLookAgainMaxSeconds = 8;

    // The device's matchmaker, made on first use.
    static Matchmaker& of(platform::Device& device);

    // The expected "m" of a random room: mode, type and payout, "ClassicTwoPlayer100".
    static std::string roomKey(int mode, int type, float payout);

    // Starts random matchmaking for the table in the match state; false (and nothing
    // touched) when the balance does not cover the fee.
    bool JoinRoomAndStartGame();
    // Leaves the room before the match starts (the matchmaking screen's cancel).
    void cancel();

    double playerWaitSeconds = kDefaultPlayerWaitSeconds;
    bool searching() const { return searching_; }
    bool started() const { return started_; }

    void onCreate() override;
    void onDestroy() override;

private:
    platform::EnetRealtimeClient* client() const;
    platform::Task joinWhenConnected();
    platform::Task createWhenConnected();
    platform::Task waitForPlayers();
    platform::Task lookAgainWhileAlone();
    platform::Task addBot(int slot, double delay);
    void onJoined(const platform::RoomJoinAnswer& answer);
    void onPlayerJoined(const platform::RoomPlayer& player);
    void onPlayerLeft(const platform::RoomPlayer& player);
    void onMasterSwitched(const platform::RoomPlayer& master);
    void onEvent(const platform::RealtimeEvent& event);
    void seatOpponent(const platform::RoomPlayer& player);
    void seatTaken();
    void StartGame();
    void StartGameWithBots();
    void LoadBots();
    void startGameScene();
    int firstFreeSlot() const;

    std::vector<int> listeners_;
    bool searching_ = false;
    bool randomJoinPending_ = false;
    bool started_ = false;
    int waitGeneration_ = 0;
};

}  // namespace online

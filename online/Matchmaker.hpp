#pragma once
// Matchmaking for a table: join an open room of the same mode, size, payout and game version
// or create one, wait for people, fill the seats left with computer players after the long
// wait when the backend allows them, and have the master client start the match on every
// phone at once. Private rooms too: one named with a 4-digit code, joined by that code or by
// name from an invitation, started by its creator. Lives on a root kept across scene loads,
// so a room joined from the menu stays joined in the game scene. Works on the device's
// EnetRealtimeClient. The matchmaking screen shows what it reads here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "match/MatchTypes.hpp"
#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Device;
class EnetRealtimeClient;
struct RoomJoinAnswer;
struct RoomPlayer;
struct RealtimeEvent;
struct EventRefusal;
}  // namespace platform

namespace online {

class Matchmaker : public platform::Component {
public:
    static constexpr const char* kRoot = "Matchmaking";
    // How long a room waits for people before computer players may take the seats left.
    static constexpr double kDefaultPlayerWaitSeconds = 1800;
    static constexpr double kStartWithBotsDelaySeconds = 1;
    // How soon the master asks again when the room finds its wait for people not over yet.
    static constexpr double kComputerFillRetrySeconds = 5;
    static constexpr double kStartDelaySeconds = 3;
    static constexpr double kConnectionPollSeconds = 10;
    static constexpr double kLookAgainMinSeconds = 3;
    static constexpr double kLookAgainMaxSeconds = 8;

    // The game version a room is made for ("v"): phones of other versions never meet.
    static constexpr const char* kGameVersion = "1.0";
    // The most people a private room holds; one made from a table holds that table's seats
    // (room property "seats", which a joiner reads).
    static constexpr int kPrivateRoomSeats = 4;
    static constexpr int kCodeAttempts = 5;
    static constexpr double kRoomListSeconds = 10;
    // How long a search waits for the room service it has not reached yet before it tells the
    // player the game server cannot be reached.
    static constexpr double kReachWaitSeconds = 20;

    // Why a search ended without a match; the matchmaking screen tells the player.
    enum class Failure { None, NoSuchRoom, JoinRefused, CreatorLeft, ConnectionLost, NotEnoughCoins, Unreachable };

    // The device's matchmaker, made on first use.
    static Matchmaker& of(platform::Device& device);

    // The expected "m" of a random room: mode, type and payout, "ClassicTwoPlayer100".
    static std::string roomKey(int mode, int type, platform::Money payout);

    // Starts random matchmaking for the table in the match state; false (and nothing
    // touched) when the balance does not cover the fee.
    bool JoinRoomAndStartGame();
    // A private room for the table in the match state, named with a new 4-digit code.
    bool CreatePrivateRoom();
    // The private room of this code, found in the lobby's list (its stake is the room's).
    bool JoinPrivateByCode(const std::string& code);
    // The room of an invitation, by its name; the player leaves any room he is in first.
    bool join(const std::string& roomName);
    // The private room's creator starts the match with the people present (two or four).
    void StartGamePrivate();
    // Leaves the room before the match starts; false when there is no search to end.
    bool cancel();
    // The player read the failure: the search is over.
    void dismissFailure();
    // The search waits for the room service, which it has not reached yet.
    bool connecting() const;
    // After Unreachable: the connection is asked for anew and the same search starts over;
    // false when there is nothing to try again.
    bool retry();

    double playerWaitSeconds = kDefaultPlayerWaitSeconds;
    bool searching() const { return searching_; }
    bool started() const { return started_; }
    bool starting() const { return starting_; }
    bool isPrivate() const;
    // This phone made the private room and may start it: two or four people are in.
    bool canStartPrivate() const;
    bool createdPrivateRoom() const;
    // The private room's code, once known.
    const std::string& roomCode() const;
    Failure failure() const { return failure_; }
    static std::string describe(Failure failure);
    // People in the room besides this phone.
    int othersInRoom() const;
    // A random search waited its whole wait and the operator allows no computer seats: it goes
    // on looking for people until the player cancels.
    bool waitingWithoutComputers() const;
    // How long the present search has run.
    double searchSeconds() const;
    // How long until the wait for people is over (computer seats may then fill the room), at least 0.
    double waitLeftSeconds() const;
    // The room is being filled with computer seats.
    bool fillingWithComputers() const { return computerFill_; }

    void onCreate() override;
    void onDestroy() override;

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    platform::EnetRealtimeClient* client() const;
    platform::Task joinWhenConnected();
    platform::Task createWhenConnected();
    platform::Task createPrivateWhenConnected();
    platform::Task findByCode(std::string code);
    bool beginSearch(match::MyGameType type);
    void fail(Failure failure);
    void stopWork();
    void readRoomStake();
    std::string newRoomCode();
    platform::Task waitForPlayers();
    platform::Task lookAgainWhileAlone();
    platform::Task addBot(int slot, double delay);
    platform::Task startAfterCountdown(std::uint64_t answerTicket, int generation);
    void onJoined(const platform::RoomJoinAnswer& answer);
    void onPlayerJoined(const platform::RoomPlayer& player);
    void onPlayerLeft(const platform::RoomPlayer& player);
    void onMasterSwitched(const platform::RoomPlayer& master);
    void onEvent(const platform::RealtimeEvent& event);
    void onRefused(const platform::EventRefusal& refusal);
    void noteCommitment(const platform::RealtimeEvent& event);
    // Only the master closes the room, once every seat is taken.
    void closeIfFull();
    // False when he took no new seat (none was left, or a computer gave him its place).
    bool seatOpponent(const platform::RoomPlayer& player);
    void refreshOpponents();
    // The seats as the room plays them, from the room's people and whether it was filled up.
    void settleSeats();
    void countSeats();
    void seatTaken();
    void StartGame();
    void StartGameWithBots();
    void LoadBots();
    void startGameScene();
    void loadMatch();

    std::vector<int> listeners_;
    // Starts the last search again, for retry().
    std::function<bool()> lastSearch_;
    bool searching_ = false;
    bool starting_ = false;
    bool creatingPrivate_ = false;
    int codeAttempts_ = 0;
    Failure failure_ = Failure::None;
    bool randomJoinPending_ = false;
    bool started_ = false;
    int waitGeneration_ = 0;
    int startGeneration_ = 0;
    // The master filled the room with computer seats (173), sent or heard.
    bool computerFill_ = false;
    // When the present wait for players began: a lone creator's looks for another room keep
    // it, so computer seats still come after one wait; a person arriving starts a new one.
    double waitStartedAt_ = 0;
    double searchStartedAt_ = 0;
    bool wasInMaster_ = false;
    bool private_ = false;
    match::MyGameType typeBefore_ = match::MyGameType::TwoPlayer;
};

}  // namespace online

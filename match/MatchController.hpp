#pragma once
// The match controller of the game scene as the board, the dice and the clocks use it: the
// running match's configuration, its seats and its turns. The game scene's controller
// implements it.
#include <vector>

#include "match/MatchConfig.hpp"
#include "match/PlayerObject.hpp"
#include "platform/Component.hpp"

namespace platform {
class AudioSource;
}

namespace match {

class MatchController : public platform::Component {
public:
    // The running match's configuration: fixed as the match starts, the device's until then.
    const MatchConfig& config() const;

    // The running match's seats in seat order (none before the scene seats them), and the
    // seat of this phone's own player. They go with the game scene.
    std::vector<PlayerObject>& seats() { return seats_; }
    const std::vector<PlayerObject>& seats() const { return seats_; }
    PlayerObject* seatAt(int index);
    const PlayerObject* seatAt(int index) const;
    int seatCount() const { return static_cast<int>(seats_.size()); }
    int localSeat() const { return localSeat_; }

    virtual int GetCurrentPlayerIndex() const = 0;
    virtual void PauseTimers() = 0;
    virtual void restartTimer() = 0;
    virtual void SendFinishTurn() = 0;
    virtual void StarSound() = 0;
    virtual void FinishedGame() = 0;
    virtual void LeaveGame(bool finishWindow) = 0;
    // Played by the dice when the local player may roll.
    virtual platform::AudioSource* myTurnSource() const = 0;
    // Whether a seat still takes turns (it has neither finished nor left).
    virtual bool seatPlays(int /*seat*/) const { return true; }
    // No seat still playing can ever move again: the match ends as a draw.
    virtual void Stalemate() {}
    // A move shown here ended that seat's race (online, where the room took it).
    virtual void seatFinishedOnTheBoard(int /*seat*/) {}
    // The local player's own clock ran out: `misses` turns of this match were played for him.
    virtual void localTurnMissed(int /*misses*/) {}

protected:
    void fixConfig(const MatchConfig& config) {
        config_ = config;
        fixed_ = true;
    }
    void takeSeats(std::vector<PlayerObject> seats) { seats_ = std::move(seats); }
    void setLocalSeat(int seat) { localSeat_ = seat; }

private:
    MatchConfig config_;
    bool fixed_ = false;
    std::vector<PlayerObject> seats_;
    int localSeat_ = 0;
};

}  // namespace match

#pragma once
// A seat's turn clock: runs down while the seat is to act, sounds in the last second and,
// when it runs out, rolls and moves automatically and hands the turn over.
#include <vector>

#include "platform/Component.hpp"
#include "platform/Task.hpp"

namespace platform {
class AudioSource;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace match {

class GameDiceController;
class GameManager;
class LudoPawnController;
class MatchController;

class UpdatePlayerTimer : public platform::Component {
public:
    static constexpr int kMissesBeforeLeaving = 5;

    platform::Image* timer = nullptr;
    float playerTime = 20;
    bool paused = false;
    std::vector<platform::AudioSource*> audioSources;
    platform::Text* playerchnaceLeft = nullptr;
    int turnCount = 0;  // turns of this seat whose clock ran out, in this match
    bool myTimer = false;
    GameDiceController* Gamedice = nullptr;
    platform::SceneObject* GUIController = nullptr;
    std::vector<LudoPawnController*> InBoard;

    void Pause();
    void restartTimer();
    void PlayerAutoMove();
    float fill() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    GameManager& matchState();  // the device's, looked up once: it outlives the device's components
    GameManager* matchState_ = nullptr;
    platform::Task AutoMove();
    void handOverTimedOutTurn();
    void countMiss();
    void stopAlarm();
    MatchController* matchController() const;
    int seatIndex() const;
    bool turnStillMine() const;
    bool missCountedThisTurn_ = false;
    bool autoMoveRunning_ = false;
    platform::Scheduler::Id autoMove_ = 0;
};

}  // namespace match

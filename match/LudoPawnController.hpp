#pragma once
// One pawn: its path, legality of a move, the walk with its effects, arrival (capture,
// joint, grouping, home) and the return of a captured pawn to its yard.
#include <array>
#include <functional>
#include <vector>

#include "match/rules/Rules.hpp"
#include "platform/Component.hpp"
#include "platform/Geometry.hpp"
#include "platform/Task.hpp"

namespace platform {
class AudioSource;
class Button;
class SceneObject;
}  // namespace platform

namespace match {

class GameDiceController;
class LudoGameController;
class LudoPathObjectController;
class PlayerObject;

class LudoPawnController : public platform::Component {
public:
    using Prefab = std::function<void(platform::SceneObject&)>;

    std::vector<LudoPathObjectController*> path;
    int currentPosition = -1;
    bool isOnBoard = false;
    int playerIndex = 0;
    int index = 0;
    bool isMinePawn = false;
    LudoPawnController* pawnInJoint = nullptr;
    bool mainInJoint = false;
    bool canMakeJoint = false;
    bool myTurn = false;
    platform::SceneObject* highlight = nullptr;
    platform::SceneObject* pawnTop = nullptr;
    platform::SceneObject* pawnTopMultiple = nullptr;
    platform::SceneObject* inHomeAnimationObj = nullptr;
    platform::AudioSource* killedPawnSound = nullptr;
    platform::AudioSource* inHomeSound = nullptr;
    std::vector<platform::AudioSource*> sound;
    int currentAudioSource = 0;
    platform::SceneObject* dice = nullptr;
    GameDiceController* diceController = nullptr;
    LudoGameController* ludoController = nullptr;
    platform::SceneObject* BoardParentobj = nullptr;
    platform::Vec3 initScale{};
    platform::Vec2 initPosition{};

    void setPlayerIndex(int i) { playerIndex = i; }
    bool CheckIfCanMove(int steps);
    // CheckIfCanMove with the legality already known (from the roll's list of movable pawns).
    bool highlightIfFree(bool legal);
    // The legality of CheckIfCanMove without highlighting anything.
    bool mayMove(int steps) const;
    void Highlight(bool active);
    void MakeMove();
    // `checked`: a move another phone sent, already applied to the rules' board.
    void MakeMovePC(const rules::Outcome* checked = nullptr);
    // This phone's own move as the room took it (already applied to the rules' board): it
    // walks, and this phone carries the turn on.
    void moveTakenByRoom(const rules::Outcome& outcome);
    void GoToStartPosition();
    void MoveBySteps(int steps);
    void MoveFinished();
    // A captured pawn walks back along its path, then glides into its yard.
    void SendBackToYard();
    void ArriveInYard();
    void GoToInitPosition(bool callEnd);
    void RepositionPawns(int otherCount, int position);
    void CheckIfPawnInJoint();
    void UpdatePosition(platform::Vec2 pos);
    void resetScale();
    int CurrentPosition() const { return currentPosition; }
    int SiblingIndex() const;
    const Prefab* GetTrailTemplate() const;
    int GetMoveScore(int steps) const;

    int lastIndex() const { return static_cast<int>(path.size()) - 1; }
    bool isHome() const { return !path.empty() && currentPosition == lastIndex(); }
    LudoPathObjectController* currentSquare() const;
    // A walk, a glide to or from the yard, or a return is under way.
    bool inMotion() const { return motions_ > 0; }
    // A captured pawn on its way back to the yard.
    bool returningHome() const { return returning_; }
    platform::Button* button() const;

protected:
    void onCreate() override;

private:
    friend class MotionGuard;
    void startMove(const rules::Outcome* checked);
    platform::Task Walk(int steps, LudoPawnController* partner);
    // The one or two pawns (a joint) that glide together, and where to.
    struct GlideGroup {
        static constexpr int kMax = 2;
        std::array<LudoPawnController*, kMax> pawn{};
        std::array<platform::Vec2, kMax> target{};
        int count = 0;
    };
    platform::Task Glide(GlideGroup group, bool stepSound);
    platform::Task Swell();
    void restartSwell();
    platform::Task GlideToYard();
    platform::Task ReturnWalk();
    platform::Task EnterBoard();
    platform::Task ShowHomeEffect();
    void leaveSquare();
    void leaveTrail(LudoPathObjectController* square);
    void arriveAlone();
    void arriveAsJoint(LudoPawnController& partner, bool thisIsMain);
    // Shows the captures and joints of the move's outcome; answers the captures.
    int showCapturesAndJoints(bool driving);
    void capture(LudoPawnController& victim, bool driving);
    // Shows the pawns that reached home and counts them on the phone that drives the
    // move; false when that ended its seat's race.
    bool showHomeArrivals();
    void showHomeArrival();
    LudoPawnController* seatPawn(int seat, int pawn) const;
    void continueTurn(bool rollEarned, int captures, bool driving);
    bool drivesThisMove() const;
    void askTheRoomToMove();
    // Answers whether the move ended its seat's race, which the match controller then places.
    bool finishedElsewhere();
    bool ownerIsComputer() const;
    void linkJoint(LudoPawnController& other, bool thisIsMain);
    void dissolveJoint();
    void showJointMarker(bool shown);
    static void layoutSquare(LudoPathObjectController& square);
    bool sameSeat(const LudoPawnController& other) const { return other.playerIndex == playerIndex; }
    PlayerObject* seat() const;

    rules::Outcome outcome_;  // of the move under way, decided by the rules when it starts
    int motions_ = 0;
    bool returning_ = false;
    platform::Scheduler::Id swell_ = 0;
    mutable platform::Button* button_ = nullptr;
};

}  // namespace match

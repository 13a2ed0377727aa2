#pragma once
// A seat's dice: draws the local player's rolls, animates every roll, hands the result to
// the turn resolution and shows whether the seat may roll.
#include <array>
#include <string>
#include <vector>

#include "match/rules/Dice.hpp"
#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace platform {
class AudioSource;
class RealtimeClient;
class Button;
class SceneObject;
}  // namespace platform

namespace match {

class LudoGameController;
struct MatchConfig;

class GameDiceController : public platform::Component {
public:
    std::array<platform::Sprite, 6> diceValueSprites{};
    platform::SceneObject* diceValueObject = nullptr;
    platform::SceneObject* diceAnim = nullptr;
    std::string Manualanimation = "RollDiceAnimation";
    platform::SceneObject* arrowObject = nullptr;
    platform::SceneObject* highlightBoard = nullptr;
    platform::SceneObject* notInteractable = nullptr;
    platform::Button* button = nullptr;
    platform::SceneObject* LudoController = nullptr;
    LudoGameController* controller = nullptr;
    platform::AudioSource* rollSound = nullptr;
    int player = 1;
    bool isMyDice = false;
    int diceSkin = 0;              // the skin chosen in the settings, 0-4
    int steps = 0;                 // the value of the current or last roll
    rules::PersonDice personDice;  // the guaranteed six and the second six in a row
    std::vector<int> UpPriority{0, 1, 2, 3, 4, 5, 11, 12, 13, 19, 20, 21, 22, 23, 24};
    std::vector<int> DownPriority{26, 27, 28, 29, 30, 31, 37, 38, 39, 45, 46, 47, 48, 49, 50};

    void RollDice();
    void RollDiceBot(int value);
    void RollDiceStart(int steps);
    void rollAnimationEnded();
    void SetDiceValue();
    void EnableShot();
    void DisableShot();
    void EnableOpponentLocal();
    void EnableDiceShadow();
    void DisableDiceShadow();
    void AdjustPriority();
    bool isDiceRolled() const;
    // A roll is animating, or waits for the room, and its value has not reached the board yet.
    bool rollPending() const { return resultPending_ || awaitingRoom_; }
    // This phone asked the room for its roll, and the room has not said the value yet.
    bool rollAwaitsRoom() const { return awaitingRoom_; }
    // The room's value of the roll this phone asked for: shown, then resolved on the board.
    void rollTakenByRoom(int value);
    // The roll asked for will not come (the room refused it, or plays the turn itself).
    void abandonRoll();
    // A roll made elsewhere (another phone, the room): animated and shown, resolved by nobody here.
    void showRoll(int value);
    // The seat this dice belongs to in the running match, or -1.
    int seatIndex() const;

protected:
    void onCreate() override;
    void onFirstEnable() override;

private:
    void applySkin();
    bool computerDiceSetup() const;
    // The running match's configuration, through the board once the dice has one.
    const MatchConfig& config() const;
    // The tail of SetDiceValue: the board hears the roll shown.
    void resolveShownRoll();
    void askTheRoomToRoll(platform::RealtimeClient& realtime);
    // The rolling animation, whose end shows `steps` once it is known.
    void tumble();
    bool resultPending_ = false;
    bool awaitingRoom_ = false;
    bool tumbled_ = false;     // the animation is over; the value is still to come
    bool resolveHere_ = true;  // this phone resolves the roll (its own, or its computer's)
};

}  // namespace match

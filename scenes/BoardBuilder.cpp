/*
 * Creates the scene objects of a match board and wires their components to each other. The order
 * in build follows the pointers: the shared track squares come first, then the four paths that
 * point into them, then the pawns that walk those paths, then the dice, and last each corner's
 * clock, which refers to its die. The helpers each add one child with its parts and return the
 * component the next step needs. BoardScene collects plain pointers to objects that live in the
 * scene tree, so it is of use only while that tree exists.
 */
#include "scenes/BoardBuilder.hpp"

#include <string>

#include "match/DiceSelectionScript.hpp"
#include "match/GameDiceController.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "scenes/BoardLayout.hpp"

namespace scenes {

using platform::SceneObject;
using platform::Vec2;

namespace {

// A pawn's parts are laid out in 100-unit terms and the whole object is then scaled: 100 * 0.58 =
// 58 units, which fits a 72-unit cell.
constexpr float kPawnScale = 0.58f;
constexpr float kPawnSize = 100.f;
constexpr float kDiceSize = 150.f;
// Dice and clocks sit beside the board, each near its corner's yard.
constexpr float kDiceX = 440.f;
// The board reaches 15 * 72 / 2 = 540 units from its centre. A die centred at 660 with half a
// height of 75 begins at 585, clear of the edge.
constexpr float kDiceY = 660.f;

Vec2 toVec(BoardPoint p) { return {p.x, p.y}; }

// Pads a single digit only: 3 gives "03" and 51 gives "51".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The corner's pawn picture: "01" blue, "02" red, "03" green, "04" yellow.
std::string pawnPicture(int corner) { return twoDigits(corner + 1); }

// Gives (-440, -660) for corner 0, (-440, 660) for 1, (440, 660) for 2 and (440, -660) for 3.
Vec2 dicePlace(int corner) {
    // Corners clockwise from bottom-left, like the yards.
    const float sx = (corner == 0 || corner == 1) ? -1.f : 1.f;
    const float sy = (corner == 0 || corner == 3) ? -1.f : 1.f;
    return {sx * kDiceX, sy * kDiceY};
}

// The position is local to the parent. Callers add their components afterwards, so these land on
// an object that already has its place, size and active flag.
SceneObject& child(SceneObject& parent, std::string name, Vec2 at, Vec2 size, bool active = true) {
    SceneObject& o = parent.addChild(std::move(name));
    o.setLocalPosition(at);
    o.transform().size = size;
    o.setActive(active);
    return o;
}

// The square component is owned by its scene object; the track and the paths keep just its
// address, which is how several paths can share one square.
match::LudoPathObjectController& addSquare(SceneObject& parent, std::string name, BoardPoint at, bool protectedPlace) {
    SceneObject& o = child(parent, std::move(name), toVec(at), {BoardLayout::kCellSize, BoardLayout::kCellSize});
    o.addComponent<platform::Image>("square");
    auto& square = o.addComponent<match::LudoPathObjectController>();
    square.isProtectedPlace = protectedPlace;
    return square;
}

// Each source gets a child of its own without a size, so one object can carry several sounds, as a
// pawn does with its capture, home and step sounds.
platform::AudioSource* sound(SceneObject& parent, std::string name, std::string clip) {
    return &child(parent, std::move(name), {}, {0, 0}).addComponent<platform::AudioSource>(std::move(clip));
}

match::LudoPawnController& addPawn(SceneObject& layer, int corner, int slot, bool mine,
                                   const std::vector<match::LudoPathObjectController*>& path,
                                   match::LudoGameController& board, SceneObject& trails) {
    SceneObject& o = child(layer, "Pawn" + std::to_string(corner) + std::to_string(slot),
                           toVec(BoardLayout::yardPlace(corner, slot)), {kPawnSize, kPawnSize});
    o.setLocalScale({kPawnScale, kPawnScale, 1});
    auto& tap = o.addComponent<platform::Button>();
    auto& pawn = o.addComponent<match::LudoPawnController>();
    // Button and controller sit on the same object, so the captured reference lasts as long as the
    // button that uses it.
    tap.addListener([&pawn] { pawn.MakeMove(); });
    pawn.path = path;
    pawn.index = slot;
    pawn.isMinePawn = mine;
    pawn.ludoController = &board;
    pawn.BoardParentobj = &trails;
    // The highlight is made before the pawn's picture and the joint marker after it, which fixes
    // their order among the children. The highlight is 130 units wide against the pawn's 100, so
    // it shows as a rim around it.
    pawn.highlight = &child(o, "Highlight", {}, {kPawnSize * 1.3f, kPawnSize * 1.3f}, false);
    pawn.highlight->addComponent<platform::Image>("pawn_highlight");
    pawn.pawnTop = &child(o, "Top", {}, {kPawnSize, kPawnSize});
    pawn.pawnTop->addComponent<platform::Image>(pawnPicture(corner));
    pawn.pawnTopMultiple =
        &child(o, "JointMarker", {0, kPawnSize * 0.45f}, {kPawnSize * 0.5f, kPawnSize * 0.5f}, false);
    pawn.pawnTopMultiple->addComponent<platform::Image>("joint_marker");
    pawn.inHomeAnimationObj = &child(o, "HomeEffect", {}, {kPawnSize * 2, kPawnSize * 2}, false);
    pawn.inHomeAnimationObj->addComponent<platform::Image>("home_effect");
    pawn.inHomeAnimationObj->addComponent<platform::Animator>().states["HomeBurst"] = {1.5, 90.f, 0.35f, false, false};
    pawn.killedPawnSound = sound(o, "CaptureSound", "capture");
    pawn.inHomeSound = sound(o, "HomeSound", "home");
    for (int i = 0; i < 3; ++i) pawn.sound.push_back(sound(o, "StepSound" + std::to_string(i), "step"));
    return pawn;
}

match::GameDiceController& addDice(SceneObject& parent, int corner, match::LudoGameController& board,
                                   SceneObject& boardObject, bool mine) {
    // Named from 1 like the seats' avatars: a two-seat match against the computer uses Dice1 and Dice3.
    SceneObject& o = child(parent, "Dice" + std::to_string(corner + 1), dicePlace(corner), {kDiceSize, kDiceSize});
    auto& button = o.addComponent<platform::Button>();
    auto& dice = o.addComponent<match::GameDiceController>();
    button.addListener([&dice] { dice.RollDice(); });
    dice.button = &button;
    // LudoController takes the board's scene object and controller the component on it; the two
    // must belong to the same board.
    dice.LudoController = &boardObject;
    dice.controller = &board;
    dice.isMyDice = mine;
    // Counted from 0, unlike the object's name: corner 2 is player 2 on the object "Dice3".
    dice.player = corner;
    // The index is the face value less one: index 0 holds "dice1_1" and index 5 holds "dice1_6".
    for (int f = 0; f < 6; ++f) dice.diceValueSprites[f] = "dice1_" + std::to_string(f + 1);
    dice.highlightBoard = &child(o, "Glow", {}, {kDiceSize * 1.4f, kDiceSize * 1.4f}, false);
    dice.highlightBoard->addComponent<platform::Image>("dice_glow");
    dice.diceValueObject = &child(o, "Value", {}, {kDiceSize, kDiceSize});
    dice.diceValueObject->addComponent<platform::Image>("dice1_rest");
    // The tumbling picture starts hidden and the resting value above starts shown, so a new die
    // lies still.
    dice.diceAnim = &child(o, "Rolling", {}, {kDiceSize, kDiceSize}, false);
    dice.diceAnim->addComponent<platform::Image>("dice1_roll");
    auto& tumble = dice.diceAnim->addComponent<platform::Animator>();
    // The five states get identical settings, so the tumble looks the same whichever of them is
    // played.
    for (const char* state : {"RollDiceAnimation", "D2", "D3", "D4", "D5"})
        tumble.states[state] = {0.3, 1080.f, 0.18f, false, false};
    dice.arrowObject = &child(o, "Arrow", {0, kDiceSize * 0.8f}, {kDiceSize * 0.5f, kDiceSize * 0.5f}, false);
    dice.arrowObject->addComponent<platform::Image>("arrow");
    // Unlike the glow and the arrow, this cover starts shown: a new die looks blocked until
    // something hides it.
    dice.notInteractable = &child(o, "Blocked", {}, {kDiceSize, kDiceSize});
    dice.notInteractable->addComponent<platform::Image>("dice_blocked");
    dice.rollSound = sound(o, "RollSound", "dice");
    return dice;
}

// The clock starts hidden, at 0.7 of its die's distance sideways: 440 * 0.7 = 308. The match scene
// later moves it onto the seat's avatar.
match::UpdatePlayerTimer& addClock(SceneObject& parent, int corner, match::GameDiceController& dice, bool mine) {
    const Vec2 at = dicePlace(corner);
    SceneObject& o =
        child(parent, "Timer" + std::to_string(corner), {at.x * 0.7f, at.y}, {kDiceSize, kDiceSize}, false);
    auto& ring = o.addComponent<platform::Image>("clock_ring");
    ring.radialFill = true;
    auto& clock = o.addComponent<match::UpdatePlayerTimer>();
    clock.myTimer = mine;
    clock.Gamedice = &dice;
    clock.audioSources.push_back(sound(o, "Alarm", "alarm"));
    // The match scene finds this child by the name "AutoMoves" to move and resize it; under
    // another name it would stay here.
    clock.playerchnaceLeft =
        &child(o, "AutoMoves", {0, -kDiceSize}, {kDiceSize * 2, 40}).addComponent<platform::Text>();
    return clock;
}

// Sprite names follow from the two indexes: k = 1 and f = 3 give "dice2_4", and resting[1] is
// "dice2_rest". Skin 0 has the same names that addDice puts on a new die.
void addDiceSkins(SceneObject& parent) {
    auto& skins = child(parent, "DiceSkins", {}, {0, 0}).addComponent<match::DiceSelectionScript>();
    for (int k = 0; k < match::DiceSelectionScript::kSkins; ++k) {
        const std::string prefix = "dice" + std::to_string(k + 1) + "_";
        for (int f = 0; f < 6; ++f) skins.skins[k][f] = prefix + std::to_string(f + 1);
        skins.resting[k] = prefix + "rest";
    }
}

// Returns a recipe, not an object: whoever runs it supplies the object to dress. The corner is
// captured by value because the recipe is run after this call has returned.
match::LudoGameController::Prefab trailPrefab(int corner) {
    return [corner](SceneObject& o) {
        o.transform().size = {BoardLayout::kCellSize * 0.4f, BoardLayout::kCellSize * 0.4f};
        o.addComponent<platform::Image>("trail_" + pawnPicture(corner));
    };
}

// A square's place in the result is its path index: 0 to 50 are shared track squares, 51 to 55 the
// corner's own home column and 56 its home, 57 in all. The track must be complete before this
// runs.
std::vector<match::LudoPathObjectController*> cornerPath(int corner, SceneObject& squares,
                                                         const std::vector<match::LudoPathObjectController*>& track) {
    std::vector<match::LudoPathObjectController*> path;
    // Stops at 50 because trackSquareOfPath answers -1 from 51 on, which cannot index the track.
    for (int i = 0; i <= 50; ++i) path.push_back(track[BoardLayout::trackSquareOfPath(corner, i)]);
    for (int k = 0; k < BoardLayout::kHomeColumnLength; ++k)
        path.push_back(&addSquare(squares, "HomeColumn" + std::to_string(corner) + std::to_string(k),
                                  BoardLayout::homeColumnSquare(corner, k), false));
    // Finished pawns only gather at home, so it never holds a joint that blocks the others.
    path.push_back(&addSquare(squares, "Home" + std::to_string(corner), BoardLayout::homeSquare(corner), true));
    return path;
}

}  // namespace

// localCorner sets the "mine" flags on that corner's four pawns, die and clock, and leaves them
// false for the other corners. It does not turn the board: corner 0 stays at the bottom left.
BoardScene BoardBuilder::build(platform::Device& device, SceneObject& parent, int localCorner) {
    (void)device;
    BoardScene scene;
    scene.root = &parent;
    SceneObject& boardObject = child(parent, "GameSpecific", {}, {BoardLayout::kBoardSize, BoardLayout::kBoardSize});
    auto& board = boardObject.addComponent<match::LudoGameController>();
    scene.board = &board;
    SceneObject& picture = child(boardObject, "BoardImage", {}, {BoardLayout::kBoardSize, BoardLayout::kBoardSize});
    board.boardImage = &picture.addComponent<platform::Image>("board");
    board.BlueTrail = trailPrefab(0);
    board.RedTrail = trailPrefab(1);
    board.GreenTrail = trailPrefab(2);
    board.YellowTrail = trailPrefab(3);

    SceneObject& squares = child(boardObject, "Squares", {}, {BoardLayout::kBoardSize, BoardLayout::kBoardSize});
    for (int i = 0; i < BoardLayout::kTrackSquares; ++i)
        scene.track.push_back(&addSquare(squares, "Track" + twoDigits(i), BoardLayout::trackSquare(i),
                                         BoardLayout::isProtectedTrackSquare(i)));
    // Each path adds six squares of its own, five in the column and one home, so "Squares" ends up
    // with 52 + 4 * 6 = 76 children.
    for (int c = 0; c < BoardScene::kCorners; ++c) scene.paths[c] = cornerPath(c, squares, scene.track);

    // Made after the squares and before the pawns, so the trails lie between the two in child
    // order.
    SceneObject& trails = child(boardObject, "ForgroundCanvas", {}, {BoardLayout::kBoardSize, BoardLayout::kBoardSize});
    SceneObject& pawnLayer = child(boardObject, "Pawns", {}, {BoardLayout::kBoardSize, BoardLayout::kBoardSize});
    // Lets the loop below reach the board's four separate lists by corner: corner 0 fills Pawns1
    // and corner 3 fills Pawns4, each in slot order.
    std::array<std::vector<match::LudoPawnController*>*, 4> groups{&board.Pawns1, &board.Pawns2, &board.Pawns3,
                                                                   &board.Pawns4};
    for (int c = 0; c < BoardScene::kCorners; ++c)
        for (int slot = 0; slot < 4; ++slot) {
            auto& pawn = addPawn(pawnLayer, c, slot, c == localCorner, scene.paths[c], board, trails);
            scene.pawns[c][slot] = &pawn;
            groups[c]->push_back(&pawn);
        }

    SceneObject& seats = child(parent, "Seats", {}, {1080, 1920});
    for (int c = 0; c < BoardScene::kCorners; ++c) {
        auto& dice = addDice(seats, c, board, boardObject, c == localCorner);
        scene.dice[c] = &dice;
        // Both lists receive the same die objects in corner order, so a change made through one is
        // seen through the other.
        board.dice.push_back(&dice.object());
        board.LocalMultiDice.push_back(&dice.object());
        scene.clocks[c] = &addClock(seats, c, dice, c == localCorner);
        // Sits on the corner's home square, hidden. It is added after the pawn layer and so
        // follows the pawns in child order.
        SceneObject& lock = child(boardObject, "HomeLock" + std::to_string(c), toVec(BoardLayout::homeSquare(c)),
                                  {BoardLayout::kCellSize, BoardLayout::kCellSize}, false);
        lock.addComponent<platform::Image>("lock");
        scene.homeLocks[c] = &lock;
    }
    addDiceSkins(parent);
    return scene;
}

}  // namespace scenes

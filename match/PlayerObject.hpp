/*
 * Holds one seat's identity, player record and scene objects, and gives access to the components
 * behind its dice, pawns and timer. The object pointers are public and may be replaced at any
 * time: each accessor compares the current pointer with the one it remembered and looks again when
 * they differ. An accessor answers null when the object or its component is absent.
 */
#pragma once
// One seat at the board.
#include <array>
#include <string>

#include "match/MyPlayerData.hpp"
#include "platform/Image.hpp"

namespace platform {
class SceneObject;
class Random;
}  // namespace platform

namespace match {

class GameDiceController;
class LudoPawnController;
class UpdatePlayerTimer;

class PlayerObject {
public:
    PlayerObject(std::string name, std::string id, platform::Sprite avatar);

    // The scene objects are borrowed: the seat has no destructor that frees them.
    platform::SceneObject* dice = nullptr;
    std::array<platform::SceneObject*, 4> pawns{};
    platform::SceneObject* homeLockObjects = nullptr;
    bool canEnterHome = false;
    std::string name;
    platform::Sprite avatar;
    std::string id;
    platform::SceneObject* timer = nullptr;
    bool isActive = true;
    platform::SceneObject* AvatarObject = nullptr;
    platform::SceneObject* ChatBubble = nullptr;
    platform::SceneObject* ChatBubbleText = nullptr;
    platform::SceneObject* ChatbubbleImage = nullptr;
    MyPlayerData data;
    // Set by the constructor from the id, along with drawn statistics in data; changing id later
    // updates neither.
    bool isBot = false;
    int finishedPawns = 0;

    // Asked many times a frame: the component found last time answers while the object stays.
    GameDiceController* diceController() const { return dice_.object == dice && dice ? dice_.component : lookUpDice(); }
    LudoPawnController* pawn(int index) const {
        if (index < 0 || index >= static_cast<int>(pawns.size())) return nullptr;
        const auto& cached = pawns_[static_cast<std::size_t>(index)];
        // An empty slot equals a fresh cache, both being null, so the second test sends it to
        // lookUpPawn, which answers null.
        return cached.object == pawns[static_cast<std::size_t>(index)] && cached.object ? cached.component
                                                                                        : lookUpPawn(index);
    }
    UpdatePlayerTimer* clock() const;

private:
    GameDiceController* lookUpDice() const;
    LudoPawnController* lookUpPawn(int index) const;
    // The components behind the scene objects, looked up once per object.
    template <class T>
    struct Lookup {
        // The key of the cache: the component counts just for this object.
        const platform::SceneObject* object = nullptr;
        T* component = nullptr;
    };
    // Mutable so that the const accessors can fill them.
    mutable Lookup<GameDiceController> dice_;
    mutable std::array<Lookup<LudoPawnController>, 4> pawns_;
    mutable Lookup<UpdatePlayerTimer> clock_;
};

}  // namespace match

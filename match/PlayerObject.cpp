/*
 * Fills in a computer seat's record when the seat is made, and finds the components behind a
 * seat's scene objects, remembering each result until the seat points at another object.
 */
#include "match/PlayerObject.hpp"

#include "match/GameDiceController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace match {

PlayerObject::PlayerObject(std::string playerName, std::string playerId, platform::Sprite picture)
    : name(std::move(playerName)), avatar(std::move(picture)), id(std::move(playerId)) {
    // Tests the member, because playerId has already been moved from.
    if (rules::isComputerSeatId(id)) {
        platform::Log::debug(platform::cat("computer seat ", id));
        isBot = true;
        data = MyPlayerData::computerPlayer(platform::Device::current().random());
    }
}

namespace {
template <class T, class L>
T* lookUp(const platform::SceneObject* object, L& cache) {
    // A missing component is remembered as null too, so one added later to the same object goes
    // unnoticed.
    if (cache.object != object) {
        cache.object = object;
        cache.component = object ? object->get<T>() : nullptr;
    }
    return cache.component;
}
}  // namespace

GameDiceController* PlayerObject::lookUpDice() const { return lookUp<GameDiceController>(dice, dice_); }

// The index is not checked here; pawn() does that before calling.
LudoPawnController* PlayerObject::lookUpPawn(int index) const {
    return lookUp<LudoPawnController>(pawns[static_cast<std::size_t>(index)], pawns_[static_cast<std::size_t>(index)]);
}

UpdatePlayerTimer* PlayerObject::clock() const { return lookUp<UpdatePlayerTimer>(timer, clock_); }

}  // namespace match

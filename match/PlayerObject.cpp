#include "match/PlayerObject.hpp"

#include "match/GameDiceController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace match {

PlayerObject::PlayerObject(std::string name_, std::string id_, platform::Sprite avatar_)
    : name(std::move(name_)), avatar(std::move(avatar_)), id(std::move(id_)) {
    if (id.find(kBotMarker) != std::string::npos) {
        platform::Log::debug(platform::cat("computer seat ", id));
        isBot = true;
        data = MyPlayerData::computerPlayer(platform::Device::current().random());
    }
}

GameDiceController* PlayerObject::diceController() const {
    return dice ? dice->get<GameDiceController>() : nullptr;
}

LudoPawnController* PlayerObject::pawn(int index) const {
    if (index < 0 || index >= static_cast<int>(pawns.size()) || !pawns[index]) return nullptr;
    return pawns[index]->get<LudoPawnController>();
}

UpdatePlayerTimer* PlayerObject::clock() const { return timer ? timer->get<UpdatePlayerTimer>() : nullptr; }

}  // namespace match

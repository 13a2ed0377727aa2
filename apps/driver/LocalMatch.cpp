/*
 * Checks a match setup, copies it into the shared GameManager, has OnlineManager begin the offline
 * game, then runs one frame and looks for the game scene.
 */
#include "apps/driver/LocalMatch.hpp"

#include "match/GameManager.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace apps {

std::optional<std::string> LocalMatch::problem(const Setup& setup) {
    // Three is refused here because start() turns any count other than 2 into a four-player game.
    if (setup.players != 2 && setup.players != 4) return platform::cat("players must be 2 or 4, not ", setup.players);
    if (setup.colour < 0 || setup.colour > 3) return platform::cat("colour must be 0 to 3, not ", setup.colour);
    return std::nullopt;
}

bool LocalMatch::start(platform::Device& device, const Setup& setup) {
    if (auto why = problem(setup)) {
        platform::Log::error(platform::cat("Match not started: ", *why));
        return false;
    }
    {
        platform::Device::Scope scope(device);
        scenes::GameSceneBuilder::registerScenes(device);
        // The manager is filled in before either play call below is made.
        auto& gm = match::GameManager::Instance();
        gm.localPlayerId = "me";
        gm.nameMy = "You";
        gm.avatarMy = "avatar_01";
        gm.mode = setup.mode;
        gm.type = setup.players == 2 ? match::MyGameType::TwoPlayer : match::MyGameType::FourPlayer;
        gm.chosenColour = setup.colour;
        if (setup.againstComputer) {
            gm.offlineMode = true;
            gm.roomOwner = true;
            online::OnlineManager::instance().PlayofflineMode();
        } else {
            online::OnlineManager::instance().PlayOfflineWithReal();
        }
    }
    device.step();  // the scene loads at the end of this frame
    // Looks right after a single frame, so a scene that is not up by then answers false.
    return device.findActive(scenes::GameSceneBuilder::kName) != nullptr;
}

}  // namespace apps

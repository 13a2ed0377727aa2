/*
 * Raises GameSceneStarted, without a payload, when the component is created, provided that this
 * device's GameManager says it owns the room; otherwise it does nothing.
 */
#include "shell/GameInitScript.hpp"

#include "match/GameManager.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace shell {

void GameInitScript::onCreate() {
    platform::Device::Scope scope(device());
    if (!match::GameManager::Instance().roomOwner) return;
    // Outside a room the client sends nothing.
    device().service<platform::RealtimeClient>().raiseEvent(match::rules::GameSceneStarted, std::monostate{});
}

}  // namespace shell

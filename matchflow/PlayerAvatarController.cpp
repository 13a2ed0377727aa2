/*
 * Changes a seat's avatar frame as the match goes on, passing over the optional parts the scene
 * did not set.
 */
#include "matchflow/PlayerAvatarController.hpp"

#include "platform/AudioSource.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

void PlayerAvatarController::PlayerLeftRoom() {
    // A seat that has finished keeps its name and look when its person leaves.
    if (finished) return;
    if (PlayerLeftRoomAudio) PlayerLeftRoomAudio->play();
    Active = false;
    setName("");
    if (MainObject) MainObject->setLocalScale({0.8f, 0.8f, 1});
    if (leftRoomObject) leftRoomObject->setActive(true);
}

void PlayerAvatarController::setPositionSprite(int index) {
    // Checked before anything is shown, so an index without a sprite leaves the placing as it was:
    // with 5 sprites, 4 is taken and 5 is not.
    if (!Position || index < 0 || index >= static_cast<int>(PositionSprites.size())) return;
    Position->setActive(true);
    if (auto* image = Position->get<platform::Image>()) image->sprite = PositionSprites[index];
}

void PlayerAvatarController::setName(const std::string& text) { platform::setText(Name, text); }

void PlayerAvatarController::setPicture(const platform::Sprite& sprite) { platform::setSprite(Avatar, sprite); }

void PlayerAvatarController::showComputerMark(bool shown) {
    if (ComputerMark) ComputerMark->setActive(shown);
}

}  // namespace matchflow

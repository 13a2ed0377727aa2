#pragma once
// A seat's avatar frame at its corner: name, picture, crown and placing, the left marker and
// the mark of a computer seat.
#include <vector>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace platform {
class AudioSource;
class SceneObject;
}  // namespace platform

namespace matchflow {

class PlayerAvatarController : public platform::Component {
public:
    platform::SceneObject* Name = nullptr;
    platform::SceneObject* Avatar = nullptr;
    platform::SceneObject* Timer = nullptr;
    platform::SceneObject* leftRoomObject = nullptr;
    platform::SceneObject* MainObject = nullptr;
    platform::SceneObject* Crown = nullptr;
    platform::SceneObject* Position = nullptr;
    platform::SceneObject* ComputerMark = nullptr;  // on a room's computer seat
    std::vector<platform::Sprite> PositionSprites;  // index n: the n-th placing; 0 unused
    bool Active = true;
    bool finished = false;
    platform::AudioSource* PlayerLeftRoomAudio = nullptr;

    void PlayerLeftRoom();
    void setPositionSprite(int index);
    void PlayerFinishedGame() {}
    void setName(const std::string& text);
    void setPicture(const platform::Sprite& sprite);
    void showComputerMark(bool shown);
};

}  // namespace matchflow

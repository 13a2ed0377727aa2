#pragma once
// Small null-safe changes to scene objects that screens make all the time.
#include <string>
#include <string_view>

#include "platform/Image.hpp"

namespace platform {

class AudioSource;
class SceneObject;
class Text;

void show(SceneObject* object, bool shown);
// The object's Text, when it has one.
void setText(SceneObject* object, const std::string& text);
void setText(Text* label, std::string_view text);
// The object's Image, when it has one.
void setSprite(SceneObject* object, const Sprite& sprite);
void play(AudioSource* sound);

}  // namespace platform

/*
 * Each helper checks its pointer, and where it looks up a component that too, and does nothing
 * when either is missing.
 */
#include "platform/Widgets.hpp"

#include "platform/AudioSource.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace platform {

void show(SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void setText(SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->get<Text>()) label->text = text;
}

void setText(Text* label, std::string_view text) {
    // Copies the characters, so the caller's buffer need not outlive the call.
    if (label) label->text = std::string(text);
}

void setSprite(SceneObject* object, const Sprite& sprite) {
    if (!object) return;
    if (auto* image = object->get<Image>()) image->sprite = sprite;
}

void play(AudioSource* sound) {
    if (sound) sound->play();
}

}  // namespace platform

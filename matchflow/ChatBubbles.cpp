/*
 * Shows a chat message or an emoji in a seat's bubble. Text and image share the bubble, so each
 * call hides one and shows the other before the bubble is played.
 */
#include "matchflow/ChatBubbles.hpp"

#include <algorithm>

#include "match/PlayerObject.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

namespace {
// The animator may sit anywhere in the bubble, but the sound must be on the bubble object itself.
// Either may be absent.
void playBubble(platform::SceneObject* bubble) {
    if (!bubble) return;
    if (auto* animator = bubble->getInChildren<platform::Animator>(true)) animator->play(ChatBubbles::kAnimation);
    // A message arriving has its own sound when the scene gives the bubble one.
    if (auto* sound = bubble->get<platform::AudioSource>()) sound->play();
}
}  // namespace

// An index past the end shows the last image: 9 with 6 images gives 5. The empty check comes first
// because size() - 1 would wrap around. The pointer leads into the caller's vector and lasts only
// as long as its elements stay put.
const platform::Sprite* ChatBubbles::emojiAt(int index, const std::vector<platform::Sprite>& emoji) {
    if (index < 0 || emoji.empty()) {
        platform::Log::warn(platform::cat("emoji ", index, " cannot be shown (", emoji.size(), " images)"));
        return nullptr;
    }
    const auto last = emoji.size() - 1;
    return &emoji[std::min(static_cast<std::size_t>(index), last)];
}

void ChatBubbles::showText(platform::SceneObject* bubble, platform::SceneObject* textObject,
                           platform::SceneObject* imageObject, const std::string& text) {
    platform::show(imageObject, false);
    platform::show(textObject, true);
    if (textObject)
        if (auto* label = textObject->getInChildren<platform::Text>(true)) label->text = text;
    playBubble(bubble);
}

void ChatBubbles::showImage(platform::SceneObject* bubble, platform::SceneObject* textObject,
                            platform::SceneObject* imageObject, const platform::Sprite& sprite) {
    platform::show(textObject, false);
    platform::show(imageObject, true);
    if (imageObject)
        if (auto* image = imageObject->getInChildren<platform::Image>(true)) image->sprite = sprite;
    playBubble(bubble);
}

void ChatBubbles::show(match::PlayerObject& seat, const std::string& text) {
    showText(seat.ChatBubble, seat.ChatBubbleText, seat.ChatbubbleImage, text);
}

void ChatBubbles::showEmoji(match::PlayerObject& seat, int index, const std::vector<platform::Sprite>& emoji) {
    // For an emoji that cannot be shown the bubble stays as it was, with no animation or sound.
    if (const auto* sprite = emojiAt(index, emoji))
        showImage(seat.ChatBubble, seat.ChatBubbleText, seat.ChatbubbleImage, *sprite);
}

}  // namespace matchflow

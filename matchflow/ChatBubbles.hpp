#pragma once
// The speech bubble beside an avatar: a chat text or an emoji, shown with the bubble's
// animation. Used for the messages of other seats and for the local player's own bubble.
#include <string>
#include <vector>

#include "platform/Image.hpp"

namespace platform {
class SceneObject;
}
namespace match {
class PlayerObject;
}

namespace matchflow {

class ChatBubbles {
public:
    static constexpr const char* kAnimation = "MessageBubbleAnimation";

    static void show(match::PlayerObject& seat, const std::string& text);
    // An index at or beyond the last image shows the last one; a negative one shows nothing.
    static void showEmoji(match::PlayerObject& seat, int index, const std::vector<platform::Sprite>& emoji);

    // The same on explicit objects; any of them may be missing.
    static void showText(platform::SceneObject* bubble, platform::SceneObject* textObject,
                         platform::SceneObject* imageObject, const std::string& text);
    static void showImage(platform::SceneObject* bubble, platform::SceneObject* textObject,
                          platform::SceneObject* imageObject, const platform::Sprite& sprite);
    // The emoji for a received or chosen index, or nothing when it cannot be shown.
    static const platform::Sprite* emojiAt(int index, const std::vector<platform::Sprite>& emoji);
};

}  // namespace matchflow

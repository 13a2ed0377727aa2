#pragma once
// The in-match chat window: a button per free or bought chat text and per free or bought
// emoji; a tap sends the message to the room and shows it in the local player's bubble.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace platform {
class SceneObject;
}

namespace matchflow {

class ChatWindowController : public platform::Component {
public:
    // Builds one button object: a Button, and a first child with a Text (text button) or an
    // Image (emoji button).
    using ButtonTemplate = std::function<void(platform::SceneObject&)>;

    platform::SceneObject* gridView = nullptr;             // the text buttons
    platform::SceneObject* horizontalEmojiView = nullptr;  // the emoji buttons
    ButtonTemplate ChatMessageButtonTemplate;
    ButtonTemplate ChatEmojiButtonTemplate;
    platform::SceneObject* ChatButton = nullptr;
    platform::SceneObject* chatWindow = nullptr;
    platform::SceneObject* myChatBubble = nullptr;
    platform::SceneObject* myChatBubbleText = nullptr;
    platform::SceneObject* myChatBubbleImage = nullptr;
    std::string nickname;  // the local player's realtime nickname

    std::vector<platform::Sprite> emojiSprites;
    int emojiPerPack = 12;
    int packsCount = 6;

    void SendMessageEvent(const std::string& text);
    void SendMessageEventEmoji(int index);

protected:
    void onStart() override;

private:
    void copySharedVariables();
    void addTextButton(const std::string& text);
    void addEmojiButton(int index);
    void addOwnedEmojiPacks(const std::string& ownedEmoji);
    void addOwnedChatPacks(const std::string& ownedChats);
    void closeWindow();
};

}  // namespace matchflow

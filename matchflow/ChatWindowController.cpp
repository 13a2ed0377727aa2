/*
 * Builds the chat buttons once at start and turns each tap into a room message and a local bubble.
 * Free texts come first, then the emoji packs and the chat packs that the player's record lists as
 * owned. Both send methods follow one path: raise the event unless offline, close the window, then
 * fill the player's own bubble directly.
 */
#include "matchflow/ChatWindowController.hpp"

#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/ChatBubbles.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace matchflow {

using match::MyPlayerData;
using match::StaticStrings;

void ChatWindowController::onStart() {
    // Must come before the emoji buttons are built: they take their images and the pack sizes from
    // these copies.
    copySharedVariables();
    for (auto text : StaticStrings::chatMessages) addTextButton(std::string(text));
    const auto& record = match::GameManager::Instance().myPlayerData;
    addOwnedEmojiPacks(record.GetEmoji());
    addOwnedChatPacks(record.GetChats());
}

void ChatWindowController::copySharedVariables() {
    const auto* shared = StaticGameVariablesController::find();
    // Without the container the pack sizes keep their defaults, and while emojiSprites is empty
    // addEmojiButton turns down each index.
    if (!shared) {
        platform::Log::warn("chat window: no StaticGameVariablesContainer; no emoji offered");
        return;
    }
    emojiSprites = shared->emoji;
    emojiPerPack = shared->emojiPerPack;
    packsCount = shared->packsCount;
}

void ChatWindowController::addTextButton(const std::string& text) {
    if (!gridView || !ChatMessageButtonTemplate) return;
    auto& made = device().instantiate(*gridView, "ChatMessageButton", ChatMessageButtonTemplate);
    made.setLocalScale({1, 1, 1});
    if (auto* first = made.childAt(0))
        if (auto* label = first->get<platform::Text>()) label->text = text;
    if (auto* button = made.get<platform::Button>()) {
        button->removeAllListeners();
        // The text is captured by value because the caller's string is a temporary that is gone
        // before the first tap.
        button->addListener([this, text] { SendMessageEvent(text); });
    }
}

void ChatWindowController::addEmojiButton(int index) {
    if (!horizontalEmojiView || !ChatEmojiButtonTemplate) return;
    // The pack arithmetic can run past the image list, so the index is checked before an object is
    // made.
    if (index < 0 || index >= static_cast<int>(emojiSprites.size())) {
        platform::Log::warn(platform::cat("chat window: emoji ", index, " has no image"));
        return;
    }
    auto& made = device().instantiate(*horizontalEmojiView, "ChatEmojiButton", ChatEmojiButtonTemplate);
    made.setLocalScale({1, 1, 1});
    if (auto* image = made.getInChildren<platform::Image>(true)) image->sprite = emojiSprites[index];
    if (auto* button = made.get<platform::Button>()) {
        button->removeAllListeners();
        button->addListener([this, index] { SendMessageEventEmoji(index); });
    }
}

void ChatWindowController::addOwnedEmojiPacks(const std::string& ownedEmoji) {
    // Pack 0 is free; pack p is bought as shop item p - 1.
    for (int p = 0; p < packsCount; ++p) {
        if (p > 0 && !MyPlayerData::ownsPack(ownedEmoji, p - 1)) continue;
        // Emoji are numbered across all packs: with 12 per pack, pack 2 covers 24 to 35. That
        // number is also what goes to the room.
        for (int e = 0; e < emojiPerPack; ++e) addEmojiButton(p * emojiPerPack + e);
    }
}

void ChatWindowController::addOwnedChatPacks(const std::string& ownedChats) {
    for (int c = 0; c < static_cast<int>(StaticStrings::chatMessagesExtended.size()); ++c) {
        // Chat packs need no shift as emoji packs do: the free texts live in a separate list, so
        // pack c is shop item c.
        if (!MyPlayerData::ownsPack(ownedChats, c)) continue;
        for (auto text : StaticStrings::chatMessagesExtended[c]) addTextButton(std::string(text));
    }
}

void ChatWindowController::closeWindow() {
    if (chatWindow) chatWindow->setActive(false);
    if (ChatButton)
        if (auto* label = ChatButton->getInChildren<platform::Text>(true)) label->text = "CHAT";
}

void ChatWindowController::SendMessageEvent(const std::string& text) {
    platform::Log::debug("Button Clicked " + text);
    // The receiver splits at the semicolon and drops a message with none or more than one, so
    // neither the text nor the nickname may contain it. "Hello" from Ann travels as "Hello;Ann".
    if (!match::GameManager::Instance().offlineMode)
        device().service<platform::RealtimeClient>().raiseEvent(match::rules::ChatText, text + ";" + nickname);
    closeWindow();
    ChatBubbles::showText(myChatBubble, myChatBubbleText, myChatBubbleImage, text);
}

void ChatWindowController::SendMessageEventEmoji(int index) {
    platform::Log::debug(platform::cat("Button Clicked ", index));
    if (!match::GameManager::Instance().offlineMode)
        device().service<platform::RealtimeClient>().raiseEvent(match::rules::ChatEmoji,
                                                                platform::cat(index, ";", nickname));
    closeWindow();
    // When no sprite can be shown the bubble is left as it was, though the event has already gone
    // out.
    if (const auto* sprite = ChatBubbles::emojiAt(index, emojiSprites))
        ChatBubbles::showImage(myChatBubble, myChatBubbleText, myChatBubbleImage, *sprite);
}

}  // namespace matchflow

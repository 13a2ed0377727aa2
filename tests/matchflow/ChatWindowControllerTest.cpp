/*
 * Checks the chat window and the speech bubbles it drives, on a headless device. The window tests
 * build a small object tree by hand, run one frame so that the window fills its two lists, then
 * tap the buttons and look at the sent events and the player's own bubble. The bubble tests skip
 * the window and call ChatBubbles on a seat directly. Both rely on the order of child objects,
 * because buttons and labels are found by position.
 */
#include "matchflow/ChatWindowController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "ChatTestScene.hpp"
#include "match/PlayerObject.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/ChatBubbles.hpp"
#include "platform/Animator.hpp"
#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

using match::StaticStrings;
using matchflow::ChatBubbles;
using matchflow::ChatWindowController;
using platform::SceneObject;

namespace {

class ChatWindowTest : public chattest::ChatTestScene {
protected:
    // Builds the window and runs its first frame, which fills it.
    void open(const std::string& nickname = "alice") {
        device.build([&] {
            auto& root = device.createRoot("Game");
            auto& bubble = root.addChild("MyBubble");
            bubble.addComponent<platform::Animator>();
            auto& bubbleText = bubble.addChild("Text");
            bubbleText.addComponent<platform::Text>();
            auto& bubbleImage = bubble.addChild("Image");
            bubbleImage.addComponent<platform::Image>();
            auto& chatButton = root.addChild("ChatButton");
            // Starts as CLOSE, the caption of an open window, so the change to CHAT after sending
            // can be seen.
            chatButton.addComponent<platform::Text>("CLOSE");

            window = &root.addComponent<ChatWindowController>();
            // The controller reaches its parts only through these pointers, so all of them are set
            // before the first frame runs.
            window->chatWindow = &root.addChild("Window");
            window->gridView = &window->chatWindow->addChild("Grid");
            window->horizontalEmojiView = &window->chatWindow->addChild("Emoji");
            window->ChatButton = &chatButton;
            window->myChatBubble = &bubble;
            window->myChatBubbleText = &bubbleText;
            window->myChatBubbleImage = &bubbleImage;
            window->nickname = nickname;
            // The window calls this for each text button it creates. Label must stay the first
            // child, since offeredTexts and tapText read the caption through childAt(0).
            window->ChatMessageButtonTemplate = [](SceneObject& o) {
                o.addComponent<platform::Button>();
                o.addChild("Label").addComponent<platform::Text>();
            };
            // The image sits on the button object itself, unlike the text label, and offeredEmoji
            // reads it there.
            window->ChatEmojiButtonTemplate = [](SceneObject& o) {
                o.addComponent<platform::Button>();
                o.addComponent<platform::Image>();
            };
        });
        device.step();
    }

    std::vector<std::string> offeredTexts() const {
        std::vector<std::string> out;
        for (const auto& b : window->gridView->children()) out.push_back(b->childAt(0)->get<platform::Text>()->text);
        return out;
    }
    std::vector<std::string> offeredEmoji() const {
        std::vector<std::string> out;
        for (const auto& b : window->horizontalEmojiView->children()) out.push_back(b->get<platform::Image>()->sprite);
        return out;
    }
    // Taps the first button with this caption and returns at once, so the list is not walked
    // further after the tap has run its handler. A failed check here ends only this helper, and
    // the calling test goes on.
    void tapText(const std::string& text) {
        for (const auto& b : window->gridView->children())
            if (b->childAt(0)->get<platform::Text>()->text == text) {
                ASSERT_TRUE(b->get<platform::Button>()->tap());
                return;
            }
        FAIL() << "no button for " << text;
    }
    static std::vector<std::string> emojiRange(int first, int count) {
        std::vector<std::string> out;
        for (int i = first; i < first + count; ++i) out.push_back("emoji_" + std::to_string(i));
        return out;
    }

    // Null until open() has run; the device's object tree owns the controller.
    ChatWindowController* window = nullptr;
};

std::vector<std::string> freeTexts() {
    return {StaticStrings::chatMessages.begin(), StaticStrings::chatMessages.end()};
}

}  // namespace

TEST_F(ChatWindowTest, WithoutPacksTheFreeTextsAndTheFirstEmojiPackAreOffered) {
    open();
    EXPECT_EQ(offeredTexts(), freeTexts());
    EXPECT_EQ(offeredEmoji(), emojiRange(0, 12));
}

TEST_F(ChatWindowTest, OwnedPacksAddTheirTextsAfterTheFreeOnesAndTheirEmoji) {
    ownPacks(";'1';'3'", ";'2'");  // emoji shop item 2 is emoji pack 3
    open();

    auto expected = freeTexts();
    // The extended texts are expected in the order of the owned packs, all of pack 1 and then all
    // of pack 3.
    for (int pack : {1, 3})
        for (auto t : StaticStrings::chatMessagesExtended[pack]) expected.emplace_back(t);
    EXPECT_EQ(offeredTexts(), expected);
    // These two texts contain a semicolon and a quote, the same characters that separate the
    // entries of the pack strings above. Finding them in the expected list makes sure the
    // comparison really covers such texts.
    EXPECT_NE(std::find(expected.begin(), expected.end(), ";D"), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), "O'RLY?!"), expected.end());

    auto emoji = emojiRange(0, 12);
    // Twelve images to a pack: pack 3 starts at 3 * 12 = 36 and ends with emoji_47.
    for (const auto& e : emojiRange(36, 12)) emoji.push_back(e);
    EXPECT_EQ(offeredEmoji(), emoji);
}

TEST_F(ChatWindowTest, SendingATextRaisesItWithTheNicknameAndShowsTheOwnBubble) {
    open("alice");
    tapText("Nice move");

    ASSERT_EQ(room->sent.size(), 1u);
    EXPECT_EQ(room->sent[0].code, 175);
    // The text comes first and the nickname after the semicolon; the receiver has to split them in
    // that order.
    EXPECT_EQ(std::get<std::string>(room->sent[0].content), "Nice move;alice");

    EXPECT_FALSE(window->chatWindow->activeSelf());
    EXPECT_EQ(window->ChatButton->get<platform::Text>()->text, "CHAT");
    EXPECT_TRUE(window->myChatBubbleText->activeSelf());
    EXPECT_FALSE(window->myChatBubbleImage->activeSelf());
    EXPECT_EQ(window->myChatBubbleText->get<platform::Text>()->text, "Nice move");
    const auto* animator = window->myChatBubble->get<platform::Animator>();
    EXPECT_EQ(animator->state, "MessageBubbleAnimation");
    EXPECT_EQ(animator->playCount, 1);
}

TEST_F(ChatWindowTest, SendingAnEmojiRaisesItsIndexAndShowsTheImage) {
    open("bob");
    // Without owned packs the list starts at emoji_0, so child 5 is also image 5 and its index is
    // what gets sent.
    ASSERT_TRUE(window->horizontalEmojiView->childAt(5)->get<platform::Button>()->tap());

    ASSERT_EQ(room->sent.size(), 1u);
    EXPECT_EQ(room->sent[0].code, 176);
    EXPECT_EQ(std::get<std::string>(room->sent[0].content), "5;bob");
    EXPECT_FALSE(window->myChatBubbleText->activeSelf());
    EXPECT_TRUE(window->myChatBubbleImage->activeSelf());
    EXPECT_EQ(window->myChatBubbleImage->get<platform::Image>()->sprite, "emoji_5");
}

TEST_F(ChatWindowTest, OfflineNothingIsSentButTheOwnBubbleStillShows) {
    // The recording room still reports that it is joined, so this flag alone must keep the
    // messages back.
    gm().offlineMode = true;
    open();
    tapText("Hi");
    // Called directly, because sending the text has already closed the window with its buttons.
    window->SendMessageEventEmoji(2);
    EXPECT_TRUE(room->sent.empty());
    EXPECT_EQ(window->myChatBubbleImage->get<platform::Image>()->sprite, "emoji_2");
    EXPECT_EQ(window->myChatBubble->get<platform::Animator>()->playCount, 2);
}

namespace {

class ChatBubblesTest : public chattest::ChatTestScene {
protected:
    // The base fixture is built first, so the device is ready here. The seat holds only pointers
    // to objects that live in the device's tree, and show and showEmoji work through them.
    ChatBubblesTest() : seat("Bob", "bob", "avatar") {
        device.build([&] {
            auto& bubble = device.createRoot("Bubble");
            bubble.addComponent<platform::Animator>();
            seat.ChatBubble = &bubble;
            seat.ChatBubbleText = &bubble.addChild("Text");
            seat.ChatBubbleText->addComponent<platform::Text>();
            seat.ChatbubbleImage = &bubble.addChild("Image");
            seat.ChatbubbleImage->addComponent<platform::Image>();
        });
    }
    const std::string& sprite() const { return seat.ChatbubbleImage->get<platform::Image>()->sprite; }
    int plays() const { return seat.ChatBubble->get<platform::Animator>()->playCount; }

    match::PlayerObject seat;
    // Three images, so 2 is the last valid index.
    const std::vector<std::string> emoji{"e0", "e1", "e2"};
};

}  // namespace

TEST_F(ChatBubblesTest, ATextHidesTheImageAndPlaysTheBubble) {
    ChatBubbles::show(seat, "Good Game");
    EXPECT_EQ(seat.ChatBubbleText->get<platform::Text>()->text, "Good Game");
    EXPECT_TRUE(seat.ChatBubbleText->activeSelf());
    EXPECT_FALSE(seat.ChatbubbleImage->activeSelf());
    EXPECT_EQ(plays(), 1);
}

TEST_F(ChatBubblesTest, EmojiIndexesBeyondTheImagesShowTheLastAndNegativeOnesNothing) {
    struct Case {
        int index;
        const char* shown;
    };
    // Indexes 3 and 1000 both fall back to 2, the last image, as may happen when another player
    // sends an emoji this list does not have.
    for (const Case c : {Case{1, "e1"}, Case{2, "e2"}, Case{3, "e2"}, Case{1000, "e2"}}) {
        SCOPED_TRACE(c.index);
        ChatBubbles::showEmoji(seat, c.index, emoji);
        EXPECT_EQ(sprite(), c.shown);
        EXPECT_TRUE(seat.ChatbubbleImage->activeSelf());
        EXPECT_FALSE(seat.ChatBubbleText->activeSelf());
    }
    const int before = plays();
    // Puts a text in the bubble first, so that the two calls below would be noticed if they hid
    // it. Neither the index -1 nor an empty image list may change anything, which leaves this text
    // as the single new play.
    ChatBubbles::show(seat, "Hi");
    ChatBubbles::showEmoji(seat, -1, emoji);
    ChatBubbles::showEmoji(seat, 0, {});
    EXPECT_EQ(plays(), before + 1) << "an emoji that cannot be shown leaves the bubble alone";
    EXPECT_TRUE(seat.ChatBubbleText->activeSelf());
}

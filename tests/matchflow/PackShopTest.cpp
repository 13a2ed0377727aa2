/*
 * Builds the chat and emoji shops from small item templates and checks what they list and what a
 * purchase does. A test first sets coins and owned packs on the shared match state, then calls
 * openShop(), which steps one frame so that the lists fill. It then calls buy() on an item's
 * controller directly and looks for the effect in the button, the dialog and the updates the
 * backend was sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatTestScene.hpp"
#include "matchflow/ChatShopController.hpp"
#include "matchflow/EmojiShopController.hpp"
#include "matchflow/PackShop.hpp"
#include "matchflow/PackShopList.hpp"
#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

using match::GameBackend;
using matchflow::ChatShopController;
using matchflow::EmojiShopController;
using matchflow::PackShop;
using platform::SceneObject;

namespace {

// One chat shop item as the scene builds it.
void chatItem(SceneObject& o) {
    auto& item = o.addComponent<ChatShopController>();
    item.priceText = &o.addChild("Price");
    item.priceText->addComponent<platform::Text>();
    item.chatName = &o.addChild("Name");
    item.chatName->addComponent<platform::Text>();
    auto& buy = o.addChild("Buy");
    item.button = &buy.addComponent<platform::Button>();
    item.buttonText = &buy.addChild("Label").addComponent<platform::Text>("BUY");
    for (int b = 0; b < 7; ++b) {  // one more preview than a pack has texts
        auto& bubble = o.addChild("Bubble" + std::to_string(b));
        // The text sits on a child of the bubble, so the bubble can be hidden as a whole and the
        // tests read it through childAt(0).
        bubble.addChild("Text").addComponent<platform::Text>();
        item.bubbles.push_back(&bubble);
    }
}

// Unlike a chat item it has no name and no ready-made previews: the images are created from
// emojiTemplate under parent when the item is filled.
void emojiItem(SceneObject& o) {
    auto& item = o.addComponent<EmojiShopController>();
    item.priceText = &o.addChild("Price");
    item.priceText->addComponent<platform::Text>();
    auto& buy = o.addChild("Buy");
    item.button = &buy.addComponent<platform::Button>();
    item.buttonText = &buy.addChild("Label").addComponent<platform::Text>("BUY");
    item.parent = &o.addChild("Previews");
    item.emojiTemplate = [](SceneObject& p) { p.addComponent<platform::Image>(); };
}

// The Text must be on the object itself, not on a child; its absence is not checked.
std::string textOf(const SceneObject* o) { return o->get<platform::Text>()->text; }

class PackShopTest : public chattest::ChatTestScene {
protected:
    // The shop lists, filled on their first frame.
    void openShop() {
        device.build([&] {
            auto& root = device.createRoot("Shop");
            dialog = &root.addChild("NotEnoughCoins").addComponent<platform::Dialog>();
            dialog->message = &root.addChild("Message").addComponent<platform::Text>();
            // Starts hidden, so that shown() later tells whether a purchase opened it.
            dialog->object().setActive(false);
            auto& chats = root.addComponent<matchflow::PackShopList>();
            chats.parent = &root.addChild("Chats");
            chats.itemTemplate = chatItem;
            chats.dialog = dialog;
            auto& emoji = root.addComponent<matchflow::PackShopList>();
            // The chat list above keeps the default kind; this one has to be told.
            emoji.kind = matchflow::PackShopItem::Kind::Emoji;
            emoji.parent = &root.addChild("Emoji");
            emoji.itemTemplate = emojiItem;
            emoji.dialog = dialog;
            chatList = chats.parent;
            emojiList = emoji.parent;
        });
        // The lists create their items in this frame, so chatShop() and emojiShop() can be used
        // only after it.
        device.step();
    }
    // The position in the list is also the index the record stores: with ";'2'" owned, item 2 is
    // the one shown as owned.
    ChatShopController& chatShop(int i) { return *chatList->childAt(i)->get<ChatShopController>(); }
    EmojiShopController& emojiShop(int i) { return *emojiList->childAt(i)->get<EmojiShopController>(); }

    // These three stay null until openShop() sets them.
    platform::Dialog* dialog = nullptr;
    SceneObject* chatList = nullptr;
    SceneObject* emojiList = nullptr;
};

}  // namespace

TEST(PackShopPriceTest, PricesAreGroupedByThousandsWithASpace) {
    struct Case {
        int price;
        const char* label;
    };
    // The values lie on both sides of the first space, 999 and 1000, and the last one needs two
    // spaces.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1 000"}, Case{50000, "50 000"},
                         Case{250000, "250 000"}, Case{1234567, "1 234 567"}}) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(PackShop::priceLabel(platform::Money::coins(c.price)), c.label);
    }
}

TEST_F(PackShopTest, TheChatShopListsEveryPackWithItsNamePriceAndTexts) {
    ownPacks(";'2'", "");
    openShop();
    ASSERT_EQ(chatList->childCount(), 6u);

    auto& first = chatShop(0);
    EXPECT_EQ(textOf(first.priceText), "1 000");
    EXPECT_EQ(textOf(first.chatName), "Motivate");
    EXPECT_EQ(textOf(first.bubbles[0]->childAt(0)), "Never give up");
    // Pack 0 has six texts, which fill bubbles 0 to 5, so the seventh is left over.
    EXPECT_EQ(textOf(first.bubbles[5]->childAt(0)), "You're great!");
    EXPECT_FALSE(first.bubbles[6]->activeSelf()) << "a preview beyond the pack's texts is hidden";
    EXPECT_TRUE(first.button->interactable);

    EXPECT_EQ(textOf(chatShop(5).priceText), "250 000");
    EXPECT_EQ(textOf(chatShop(5).chatName), "Talking");
    EXPECT_FALSE(chatShop(2).button->interactable);
    EXPECT_EQ(chatShop(2).buttonText->text, "Owned");
}

TEST_F(PackShopTest, TheEmojiShopListsThePacksAfterTheFreeOneWithTheirImages) {
    ownPacks("", ";'4'");
    openShop();
    ASSERT_EQ(emojiList->childCount(), 5u);

    auto& first = emojiShop(0);
    EXPECT_EQ(textOf(first.priceText), "1 000");
    ASSERT_EQ(first.parent->childCount(), 12u);
    // Each pack has 12 images and the free pack holds the first 12, so shop item i starts at 12 *
    // (i + 1): item 0 shows 12 to 23, and item 4 shows 60 to 71.
    EXPECT_EQ(first.parent->childAt(0)->get<platform::Image>()->sprite, "emoji_12");
    EXPECT_EQ(first.parent->childAt(11)->get<platform::Image>()->sprite, "emoji_23");
    EXPECT_EQ(emojiShop(4).parent->childAt(11)->get<platform::Image>()->sprite, "emoji_71");
    EXPECT_EQ(textOf(emojiShop(4).priceText), "100 000");
    EXPECT_EQ(emojiShop(4).buttonText->text, "Owned");
    EXPECT_EQ(emojiShop(3).buttonText->text, "BUY");
}

TEST_F(PackShopTest, TooFewCoinsShowTheDialogAndMoveNothing) {
    // One coin short of 1 000, the price of the first pack in both shops.
    gm().coinsCount = platform::Money::coins(999);
    ownPacks("", "");
    openShop();

    chatShop(0).buy();
    emojiShop(0).buy();

    EXPECT_TRUE(dialog->shown());
    EXPECT_FALSE(dialog->text().empty()) << "it says why";
    EXPECT_EQ(dialog->message->colour, platform::Dialog::kErrorInk);
    // Neither a payment nor a pack was sent, so the refusal comes before the first request.
    EXPECT_TRUE(backend().userDataUpdates.empty());
    EXPECT_TRUE(chatShop(0).button->interactable);
    EXPECT_EQ(emojiShop(0).buttonText->text, "BUY");
    EXPECT_EQ(gm().myPlayerData.GetChats(), "");
}

TEST_F(PackShopTest, BuyingPaysOnceRecordsThePackAndShowsOwned) {
    gm().coinsCount = platform::Money::coins(20000);
    ownPacks(";'1'", "");
    openShop();

    chatShop(2).buy();

    EXPECT_FALSE(dialog->shown());
    ASSERT_EQ(backend().userDataUpdates.size(), 2u);
    // The coins go first and the pack second, as two requests. The pack costs 10000, so 20000
    // becomes 10000.
    EXPECT_EQ(backend().userDataUpdates[0].values, (GameBackend::Values{{"Coins", "10000"}}));
    EXPECT_EQ(backend().userDataUpdates[1].values, (GameBackend::Values{{"Chats", ";'1';'2'"}}));
    EXPECT_FALSE(chatShop(2).button->interactable);
    EXPECT_EQ(chatShop(2).buttonText->text, "Owned");

    // The disabled button does not stop this direct call, so buy() itself has to notice that the
    // pack is owned.
    chatShop(2).buy();
    EXPECT_EQ(backend().userDataUpdates.size(), 2u) << "an owned pack is not paid for twice";
}

TEST_F(PackShopTest, BuyingAnEmojiPackRecordsItsShopIndex) {
    // Exactly the price of the pack, which is enough: the balance sent is 0.
    gm().coinsCount = platform::Money::coins(5000);
    gm().myPlayerData = match::MyPlayerData(match::MyPlayerData::Map{});  // no "Emoji" entry yet
    openShop();

    emojiShop(1).buy();

    ASSERT_EQ(backend().userDataUpdates.size(), 2u);
    EXPECT_EQ(backend().userDataUpdates[0].values, (GameBackend::Values{{"Coins", "0"}}));
    // The index stored is the shop position, 1, although the free pack comes before it in the
    // image numbering. The missing entry counts as an empty list, so the new one stands alone.
    EXPECT_EQ(backend().userDataUpdates[1].values, (GameBackend::Values{{"Emoji", ";'1'"}}));
    EXPECT_EQ(emojiShop(1).buttonText->text, "Owned");
}

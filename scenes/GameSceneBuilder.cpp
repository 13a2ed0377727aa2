/*
 * Builds the match screen in code: the object tree, the components on it, and the pointers and
 * callbacks that join them. Small helpers make a placed child, a text, a picture or a sound, and
 * the add functions use them to build one part of the screen each. GameGUIController is the hub
 * they share: most parts store their objects in its fields, and later parts read what earlier ones
 * stored. So the order in build matters: board, then seats with their chat bubbles, then controls
 * and windows. The scene is also registered here by name and index, so that the device can build
 * it on demand.
 */
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "match/BoardTheme.hpp"
#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "match/rules/MatchEnd.hpp"
#include "matchflow/ChatShopController.hpp"
#include "matchflow/ChatWindowController.hpp"
#include "matchflow/EmojiShopController.hpp"
#include "matchflow/GameFinishWindowController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "matchflow/PackShopList.hpp"
#include "matchflow/PlayerAvatarController.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "matchflow/RoomPresence.hpp"
#include "matchflow/ShopBalance.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/GridLayout.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/OnScreenKeyboardBuilder.hpp"
#include "scenes/OnlineScreensBuilder.hpp"
#include "scenes/ProfilePanelsBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "shell/GameInitScript.hpp"
#include "shell/ProfileEditor.hpp"
#include "shell/TabRow.hpp"

namespace scenes {

using platform::SceneObject;
using platform::Vec2;

namespace {

constexpr int kCorners = 4;
// The emoji pictures are numbered from 1 up to and including this value, so the last name is
// emoji_72.
constexpr int kEmoji = 72;
// Distances of a seat's picture from the screen centre, without signs; cornerPlace adds the sign
// for each corner.
constexpr float kAvatarX = 250.f;
constexpr float kAvatarY = 660.f;

// The base of the other helpers. The object's active state is set before the caller adds
// components, so a hidden object gets its components while it is already inactive.
SceneObject& child(SceneObject& parent, std::string name, Vec2 at = {}, Vec2 size = {0, 0}, bool active = true) {
    SceneObject& o = parent.addChild(std::move(name));
    o.setLocalPosition(at);
    o.transform().size = size;
    o.setActive(active);
    return o;
}

// The text box starts at 300 x 50 whatever the text; callers that need another box or font size
// change it on the returned object.
SceneObject& label(SceneObject& parent, std::string name, std::string text, Vec2 at = {}, bool active = true) {
    SceneObject& o = child(parent, std::move(name), at, {300, 50}, active);
    o.addComponent<platform::Text>(std::move(text));
    return o;
}

SceneObject& picture(SceneObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                     bool active = true) {
    SceneObject& o = child(parent, std::move(name), at, size, active);
    o.addComponent<platform::Image>(std::move(sprite));
    return o;
}

// Gives the clip a child object of its own, so one parent can carry several sounds, as the GUI
// object does with four.
platform::AudioSource* sound(SceneObject& parent, std::string name, std::string clip) {
    return &child(parent, std::move(name)).addComponent<platform::AudioSource>(std::move(clip));
}

// Pads to two digits to match the sprite names: 7 with the prefix "emoji_" gives "emoji_07", 12
// gives "emoji_12".
std::string numbered(const std::string& prefix, int n) { return prefix + (n < 10 ? "0" : "") + std::to_string(n); }

// Corners clockwise from bottom-left, like the yards.
Vec2 cornerPlace(int corner, float x, float y) {
    // Corners 0 and 1 are on the left, 0 and 3 at the bottom. With x 250 and y 660, corner 1 lands
    // at (-250, 660) and corner 3 at (250, -660). Passing a smaller y moves the place towards the
    // middle in all four corners.
    const float sx = (corner == 0 || corner == 1) ? -1.f : 1.f;
    const float sy = (corner == 0 || corner == 3) ? -1.f : 1.f;
    return {sx * x, sy * y};
}

// The small badge of a computer seat across the foot of its picture, hidden until shown.
SceneObject& computerMark(SceneObject& parent, Vec2 at) {
    SceneObject& mark = picture(parent, "ComputerMark", "chip", at, {124, 36}, false);
    auto& text = *label(mark, "Label", "Computer").get<platform::Text>();
    text.fontSize = 22;
    text.colour = SceneParts::kInk;
    // The label helper made the box 300 x 50, wider than the badge, so it is cut down to the
    // badge's own size.
    mark.find("Label")->transform().size = {124, 36};
    return mark;
}

// Makes the seat for one corner; corner 0 becomes "Player1". The pictures are added from the back
// forwards, with the frame first, and those for leaving, winning and placing start hidden. The
// button gets no listener here.
matchflow::PlayerAvatarController& addAvatar(SceneObject& parent, int corner) {
    SceneObject& o =
        child(parent, "Player" + std::to_string(corner + 1), cornerPlace(corner, kAvatarX, kAvatarY), {160, 160});
    o.addComponent<platform::Button>();
    auto& avatar = o.addComponent<matchflow::PlayerAvatarController>();
    avatar.MainObject = &picture(o, "Frame", "avatar_frame", {}, {160, 160});
    avatar.Avatar = &picture(o, "Picture", "avatar_01", {}, {140, 140});
    avatar.Name = &label(o, "Name", "", {0, -110});
    avatar.leftRoomObject = &picture(o, "Left", "left_room", {}, {160, 160}, false);
    avatar.Crown = &picture(o, "Crown", "crown", {0, 100}, {90, 60}, false);
    avatar.Position = &picture(o, "Placing", "place_1", {60, 60}, {60, 60}, false);
    avatar.ComputerMark = &computerMark(o, {0, -64});
    // Entry 0 is blank so that a finishing place can be used directly as the index: place 1 gives
    // place_1.
    avatar.PositionSprites = {"", "place_1", "place_2", "place_3", "place_4"};
    avatar.PlayerLeftRoomAudio = sound(o, "LeftSound", "player_left");
    return avatar;
}

// Stores the bubble and its two possible contents, a text and an emoji picture, under the corner's
// index. Both contents start hidden, so whoever shows a bubble must also switch on the one it
// needs. addChatWindow later reads index 0, so the bubbles must exist before the controls are
// built.
void addChatBubble(SceneObject& parent, int corner, matchflow::GameGUIController& gui) {
    // Hidden until a message comes; the bubble animation shows it for a few seconds.
    SceneObject& bubble = child(parent, "ChatBubble" + std::to_string(corner + 1),
                                cornerPlace(corner, kAvatarX, kAvatarY - 150), {260, 120}, false);
    // The bubble's centre is 150 nearer the middle than the seat's picture: 660 - 150 = 510 above
    // or below the screen centre.
    bubble.addComponent<platform::Image>("chat_bubble");
    bubble.addComponent<platform::Animator>().states["MessageBubbleAnimation"] = {3.0, 0.f, 0.12f, true, true};
    bubble.addComponent<platform::AudioSource>("message");
    gui.PlayersChatBubbles[corner] = &bubble;
    gui.PlayersChatBubblesText[corner] = &label(bubble, "Text", "", {}, false);
    gui.PlayersChatBubblesImage[corner] = &picture(bubble, "Emoji", "emoji_01", {}, {90, 90}, false);
}

void addSharedVariables(SceneObject& root) {
    auto& shared = child(root, "StaticGameVariablesContainer").addComponent<matchflow::StaticGameVariablesController>();
    // Names count from 1 but the list counts from 0, so emoji[0] is emoji_01 and emoji[71] is
    // emoji_72. The avatars below are shifted in the same way.
    for (int i = 1; i <= kEmoji; ++i) shared.emoji.push_back(numbered("emoji_", i));
    for (int i = 1; i <= matchflow::StaticGameVariablesController::kAvatarCount; ++i)
        shared.avatars.push_back(numbered("avatar_", i));
    shared.Player_name = {"Asha", "Ravi", "Meera", "Kabir", "Tara", "Dev", "Isha", "Arjun"};
}

void addPrizeBar(SceneObject& root, matchflow::GameGUIController& gui) {
    // The root is 1920 high with its origin in the middle, so the top edge is at 960. A bar 160
    // high centred on 860 reaches from 780 to 940.
    SceneObject& bar = child(root, "PrizeTopBar", {0, 860}, {1080, 160});
    gui.PrizeTopBar = &bar;
    gui.firstPrizeObject = &picture(bar, "FirstPrize", "prize_first", {-200, 0}, {300, 120});
    // The amount is a child of its prize picture, so its position is relative to the picture and
    // not to the bar.
    gui.firstPrizeText = &label(*gui.firstPrizeObject, "Amount", "0");
    gui.secondPrizeObject = &picture(bar, "SecondPrize", "prize_second", {200, 0}, {300, 120});
    gui.secondPrizeText = &label(*gui.secondPrizeObject, "Amount", "0");
}

// The controller sits on an active holder while only the panel beneath it is hidden. build stores
// the returned controller in the GUI controller.
matchflow::GameFinishWindowController& addFinishWindow(SceneObject& root, matchflow::GameGUIController& gui) {
    SceneObject& holder = child(root, "GameFinishWindow");
    auto& window = holder.addComponent<matchflow::GameFinishWindowController>();
    // The window dims the board and takes every tap beneath it; its box is drawn first.
    SceneObject& panel = picture(holder, "Window", "dim", {0, 0}, {1080, 1920}, false);
    DialogBuilder::blockTaps(panel);
    window.Box = &picture(panel, "Box", matchflow::GameFinishWindowController::kWinBox, {0, 0}, {900, 1200});
    // This is the panel, not the holder: the controller's own object is the parent of what gets
    // shown and hidden.
    window.Window = &panel;
    window.Headline = &label(panel, "Headline", "", {0, 480});
    window.Headline->get<platform::Text>()->fontSize = 48;
    window.Headline->transform().size = {680, 90};
    gui.positionText = &label(panel, "PositionText", "", {0, 370});
    gui.positionText->get<platform::Text>()->fontSize = 30;
    gui.positionText->transform().size = {760, 50};
    // Note and positionText are one and the same label, so a text written through either pointer
    // replaces what the other wrote.
    window.Note = gui.positionText;
    gui.stars = &picture(panel, "Stars", "stars", {0, 625}, {500, 120}, false);
    for (int slot = 0; slot < matchflow::GameFinishWindowController::kSlots; ++slot) {
        // Rows step down by 170: slots 0 to 3 lie at 220, 50, -120 and -290. A row is 150 high,
        // which leaves a gap of 20 between neighbours.
        SceneObject& row =
            child(panel, "Slot" + std::to_string(slot + 1), {0, 220.f - 170.f * static_cast<float>(slot)}, {800, 150});
        window.AvatarsMain[slot] = &row;
        picture(row, "Row", "result_row", {}, {800, 136});
        // Made after the plain row and before the picture and texts, so it lies over the first and
        // beneath the others. It starts hidden.
        window.Backgrounds[slot] =
            &picture(row, "Mine", matchflow::GameFinishWindowController::kOwnRow, {}, {800, 150}, false);
        window.AvatarsImage[slot] = &picture(row, "Picture", "avatar_01", {-300, 0}, {120, 120});
        window.Names[slot] = &label(row, "Name", "", {-90, 0});
        // Beneath the name of a seat that is out: how it went.
        window.Gone[slot] = &label(row, "Gone", "", {-90, -44});
        window.Gone[slot]->transform().size = {300, 34};
        window.Gone[slot]->get<platform::Text>()->fontSize = 24;
        window.Gone[slot]->get<platform::Text>()->colour = {0.8f, 0.82f, 0.95f, 1};
        // The badge is placed over the foot of the picture, which has the same x of -300.
        window.ComputerMarks[slot] = &computerMark(row, {-300, -52});
        window.Outcomes[slot] = &label(row, "Outcome", "", {165, 0});
        window.Outcomes[slot]->transform().size = {190, 60};
        // The slot number gives only the starting sprite: slot 0 shows place_1. The sprites for
        // the places themselves are listed after this loop.
        window.placeIndicators[slot] = &picture(row, "Place", "place_" + std::to_string(slot + 1), {300, 0}, {90, 90});
    }
    // Indexed by place, not by slot, so the last write goes to index kSlots and the array needs
    // one entry more than there are slots. Entry 0 is not set here.
    for (int place = 1; place <= matchflow::GameFinishWindowController::kSlots; ++place)
        window.placeSprites[place] = "place_" + std::to_string(place);
    // Beneath the places: what the check of the room's dice found (online), and the house's
    // share of a paid match's pot.
    gui.diceCheckText = &label(panel, "DiceCheck", "", {0, -412});
    gui.diceCheckText->get<platform::Text>()->fontSize = 24;
    // At 36 high and centred on -412, this line ends at -430, just where the service note centred
    // on -448 begins. Making either taller makes them overlap.
    gui.diceCheckText->transform().size = {800, 36};
    // The percentage comes from the match rules' own constant, so the note follows when that
    // constant changes. It starts hidden.
    window.ServiceNote = &label(
        panel, "ServiceNote", platform::cat("Note: ", match::rules::kHousePercent, "% service charges on win amount."),
        {0, -448}, false);
    window.ServiceNote->get<platform::Text>()->fontSize = 24;
    window.ServiceNote->transform().size = {800, 36};
    SceneObject& leave = picture(panel, "LeaveButton", "button_leave", {0, -560}, {150, 150});
    // Calls LeaveGame directly, while the leave button in the controls goes through askToLeave.
    leave.addComponent<platform::Button>().addListener([&gui] { gui.LeaveGame(true); });
    // Beneath the box, for a match on this phone only.
    gui.playAgainButton = &SceneParts::button(
        panel, "PlayAgain", "tile_green", {0, -740}, TextButton::kSize, [&gui] { gui.PlayAgain(); }, "Play again", 44);
    // The button helper is given no active flag, so the button is hidden in a step of its own.
    gui.playAgainButton->setActive(false);
    // Captures nothing and looks up the online manager only when called, so building the scene
    // does not touch it. True starts a match against the computer, false one between people
    // sharing the phone.
    gui.startOnThisPhone = [](bool againstTheComputer) {
        auto& matches = online::OnlineManager::instance();
        if (againstTheComputer) {
            matches.PlayofflineMode();
        } else {
            matches.PlayOfflineWithReal();
        }
    };
    return window;
}

void addChatWindow(SceneObject& root, matchflow::GameGUIController& gui) {
    // The window's logic sits outside the hidden panel so that it starts with the scene.
    auto& chat = child(root, "ChatWindowController").addComponent<matchflow::ChatWindowController>();
    // Both pointers are copied from the GUI controller, so addControls must have made the window
    // and the button before it calls this function.
    chat.chatWindow = gui.ChatWindow;
    chat.ChatButton = gui.ChatButton;
    // Three texts a row above two rows of emoji; either scrolls when packs add more.
    auto grid = [](SceneObject& window, const std::string& name, Vec2 at, Vec2 size, Vec2 cell, Vec2 gap,
                   int columns) -> SceneObject& {
        // Two nested objects of equal size: the view stays in place as the visible area and the
        // content holds the grid cells. The scroll view on the outer one is given the inner one as
        // its content.
        SceneObject& view = child(window, name + "View", at, size);
        SceneObject& content = child(view, name, {}, size);
        auto& layout = content.addComponent<platform::GridLayout>();
        layout.cell = cell;
        layout.spacing = gap;
        layout.columns = columns;
        view.addComponent<platform::ScrollView>().content = &content;
        return content;
    };
    // Three cells of 300 and two gaps of 30 fill the width of 960 exactly. In height, five rows
    // take 5 x 70 + 4 x 14 = 406 of the 440; a sixth would need 490 and has to be scrolled to.
    chat.gridView = &grid(*gui.ChatWindow, "Texts", {0, 110}, {960, 440}, {300, 70}, {30, 14}, 3);
    // Eight cells of 110 and seven gaps of 11 take 957 of the 960 width, and two rows with one gap
    // of 12 take exactly 232. The view's top edge is at -112, just below the texts' bottom edge at
    // -110.
    chat.horizontalEmojiView = &grid(*gui.ChatWindow, "Emoji", {0, -228}, {960, 232}, {110, 110}, {11, 12}, 8);
    // A recipe, not an object: it dresses a bare object as a text button each time it is called.
    // The caption is the child named "Text".
    chat.ChatMessageButtonTemplate = [](SceneObject& o) {
        o.transform().size = {300, 70};
        o.addComponent<platform::Image>("chat_text_button");
        o.addComponent<platform::Button>();
        label(o, "Text", "").get<platform::Text>()->fontSize = 30;
    };
    // The same kind of recipe for an emoji button; emoji_01 is only the picture it starts with.
    chat.ChatEmojiButtonTemplate = [](SceneObject& o) {
        o.transform().size = {110, 110};
        o.addComponent<platform::Button>();
        picture(o, "Picture", "emoji_01", {}, {100, 100});
    };
    // Index 0 is the local player's corner, because build passes 0 as the board's local corner. A
    // change to one must be matched in the other.
    chat.myChatBubble = gui.PlayersChatBubbles[0];
    chat.myChatBubbleText = gui.PlayersChatBubblesText[0];
    chat.myChatBubbleImage = gui.PlayersChatBubblesImage[0];
    // The id is read while the scene is being built, so it must already be set on the GameManager
    // by then.
    chat.nickname = match::GameManager::Instance().localPlayerId;
}

// The chat and emoji packs for sale, reached from the controls; filled when first opened.
void addShop(SceneObject& root, SceneObject& bar) {
    using P = SceneParts;
    auto& shop = DialogBuilder::panel(root, "Shop");
    auto& open = picture(bar, "ShopButton", "icon_store", {-140, 0}, {120, 120});
    // The listener holds a reference to the shop panel. Button and panel hang under the same root,
    // and the panel is hidden rather than removed.
    open.addComponent<platform::Button>().addListener([&shop] { shop.setActive(true); });
    constexpr Vec2 kSize{980, 1500};
    P::box(shop, "Shop", kSize);
    auto& coins = picture(shop, "Coins", "coin_bar", {0, 530}, {320, 88});
    coins.addComponent<matchflow::ShopBalance>().label = &P::label(coins, "Balance", {30, 0}, {230, 70}, "0", 40);
    // Made after the shop panel, so it lies above it. Both shop lists share this one dialog.
    auto& notEnough = DialogBuilder::add(root, "NotEnoughCoins");

    // Tabs and pages are matched by position: select(t) refers to entry t of both lists, so each
    // pass of the loop below must add one of each, in the same order.
    auto& tabs = shop.addComponent<shell::TabRow>();
    tabs.selected = "chat_text_button";
    tabs.unselected = "chip";
    const char* names[] = {"Chat packs", "Emoji packs"};
    const char* ids[] = {"Chats", "Emoji"};
    for (int t = 0; t < 2; ++t) {
        // The two tabs are centred at x -170 and 170. The listener copies t, since the loop
        // variable is gone by the time of a tap.
        auto& tab = P::button(
            shop, std::string(ids[t]) + "Tab", "chip", {-170 + 340.f * static_cast<float>(t), 430}, P::kChip,
            [&tabs, t] { tabs.select(t); }, names[t], 34, P::kInk);
        tabs.tabs.push_back(tab.get<platform::Image>());
        auto& page = child(shop, ids[t], {0, 300}, {900, 1000});
        tabs.pages.push_back(&page);
    }
    // Static, so that the place lambda can use these without capturing them and they still exist
    // when the items are made later.
    static constexpr Vec2 kItem{880, 150};
    static constexpr float kStep = 160;
    // Each item places itself below the ones made before it.
    const auto place = [](SceneObject& o) {
        // The item is already counted among its parent's children, hence the minus one: the first
        // lands at -20, the second at -180, the third at -340. Items are 150 high, leaving gaps of
        // 10. This holds only while the page contains nothing but items.
        o.transform().position = {0, -kStep * static_cast<float>(o.parent()->childCount() - 1) - 20};
        o.transform().size = kItem;
        o.addComponent<platform::Image>("settings_row");
    };
    const auto buyButton = [](SceneObject& o, matchflow::PackShopItem& item) {
        // The listener refers to the item component, which sits on the button's own parent object.
        SceneObject& buy = P::button(
            o, "Buy", "tile_green", {360, 0}, {140, 90}, [&item] { item.buy(); }, "BUY", 32);
        item.button = buy.get<platform::Button>();
        // Relies on the button helper naming its caption child "Label"; the item keeps the text so
        // that the wording can change.
        item.buttonText = buy.find("Label")->get<platform::Text>();
    };
    auto& chats = tabs.pages[0]->addComponent<matchflow::PackShopList>();
    chats.kind = matchflow::PackShopItem::Kind::Chat;
    chats.parent = tabs.pages[0];
    chats.dialog = &notEnough;
    // Captures the two helper lambdas by value, because they are locals of addShop and are gone
    // when the list is filled.
    chats.itemTemplate = [place, buyButton](SceneObject& o) {
        place(o);
        auto& item = o.addComponent<matchflow::ChatShopController>();
        item.chatName = &P::label(o, "Name", {-320, 30}, {220, 60}, "", 36).object();
        auto& price = picture(o, "Price", "coin", {-390, -38}, {44, 44});
        item.priceText = &P::label(price, "Amount", {105, 0}, {150, 50}, "", 30, P::kGold).object();
        // Wide enough for the longest message on one line ("I know you have it in you!").
        for (int b = 0; b < 6; ++b) {
            // Fills two columns and three rows, left to right. Bubble 5 has column 1 and row 2, so
            // it sits at (-82 + 238, 48 - 96) = (156, -48). The steps of 238 and 48 leave gaps of
            // 6 around bubbles of 232 x 42.
            const int column = b % 2, row = b / 2;
            auto& bubble =
                picture(o, "Bubble" + std::to_string(b), "chat_text_button",
                        {-82 + 238.f * static_cast<float>(column), 48 - 48.f * static_cast<float>(row)}, {232, 42});
            P::label(bubble, "Text", {}, {222, 38}, "", 16, P::kInk);
            item.bubbles.push_back(&bubble);
        }
        buyButton(o, item);
    };
    auto& emoji = tabs.pages[1]->addComponent<matchflow::PackShopList>();
    emoji.kind = matchflow::PackShopItem::Kind::Emoji;
    emoji.parent = tabs.pages[1];
    emoji.dialog = &notEnough;
    emoji.itemTemplate = [place, buyButton](SceneObject& o) {
        place(o);
        auto& item = o.addComponent<matchflow::EmojiShopController>();
        auto& price = picture(o, "Price", "coin", {-390, 40}, {44, 44});
        item.priceText = &P::label(price, "Amount", {105, 0}, {150, 50}, "", 30, P::kGold).object();
        // The previews get a holder of their own, because the emoji template works out each place
        // from the number of children in it.
        item.parent = &child(o, "Previews", {-420, -30}, {600, 60});
        item.emojiTemplate = [](SceneObject& preview) {
            // The new preview already counts as a child, so the first is at x 40, the second at 90
            // and so on. Pictures 46 wide leave gaps of 4.
            const float at = 50.f * static_cast<float>(preview.parent()->childCount() - 1);
            picture(preview, "Picture", "emoji_01", {}, {46, 46});
            preview.transform().position = {40 + at, 0};
            preview.transform().size = {46, 46};
        };
        buyButton(o, item);
    };
    // Half the height of 1500 is 750, so the button is centred at -680, 70 above the box's lower
    // edge.
    P::closeButton(shop, {0, -kSize.y / 2 + 70});
}

void addControls(SceneObject& root, matchflow::GameGUIController& gui) {
    SceneObject& bar = child(root, "Controls", {0, -860}, {1080, 160});
    SceneObject& leave = picture(bar, "LeaveButton", "button_leave", {-420, 0}, {120, 120});
    leave.addComponent<platform::Button>().addListener([&gui] { gui.askToLeave(); });
    SceneObject& soundButton = child(bar, "SoundButton", {-280, 0}, {120, 120});
    soundButton.addComponent<platform::Button>().addListener([&gui] { gui.ToggleSound(); });
    // The two icons lie on top of each other on one button. The "on" icon starts shown and the
    // "off" one hidden; just one of them should be active at a time.
    gui.audioOnIcon = &picture(soundButton, "On", "sound_on", {}, {120, 120});
    gui.audioOffIcon = &picture(soundButton, "Off", "sound_off", {}, {120, 120}, false);
    SceneObject& share = picture(bar, "ShareButton", "button_share", {280, 0}, {120, 120});
    share.addComponent<platform::Button>().addListener([&gui] { gui.ShareScreenShot(); });
    gui.ChatButton = &picture(bar, "ChatButton", "button_chat", {420, 0}, {120, 120});
    gui.ChatButton->addComponent<platform::Button>().addListener([&gui] { gui.ShowHideChatWindow(); });
    // Small enough to sit inside the button's bubble outline.
    label(*gui.ChatButton, "Label", "CHAT").get<platform::Text>()->fontSize = 22;
    // A child of the root, not of the bar. It spans -750 to -50 and the bar's top edge is at -780,
    // so the buttons stay uncovered while the chat is open.
    gui.ChatWindow = &picture(root, "ChatWindow", "chat_panel", {0, -400}, {1000, 700}, false);
    // Called only now, because it reads ChatButton and ChatWindow, which the lines above have just
    // set.
    addChatWindow(root, gui);
    gui.TIPButtonObject = &picture(bar, "TipButton", "button_tip", {140, 0}, {120, 120}, false);
    gui.TIPButtonObject->addComponent<platform::Button>().addListener([&gui] { gui.TIPButton(); });
    gui.TIPObject = &picture(root, "Tip", "tip_panel", {0, 0}, {800, 400}, false);
    // A word from the room, such as why it did not take a tap, above the controls for a moment.
    gui.noticeText = &label(root, "Notice", "", {0, -740});
    gui.noticeText->get<platform::Text>()->fontSize = 28;
    gui.noticeText->transform().size = {960, 50};
    gui.noticeText->setActive(false);
    // Missed turns are warned about across the middle of the board, where the player looks and
    // no pawn waits in its yard, for a few seconds.
    gui.missWarning = &picture(root, "MissWarning", "warning_banner", {0, 0}, {980, 150}, false);
    // Shifted right by 45, the text box covers -380 to 470 of a banner that runs from -490 to 490,
    // which keeps 110 free on the left and 20 on the right.
    gui.missWarningText = &label(*gui.missWarning, "Text", "", {45, 0});
    gui.missWarningText->transform().size = {850, 110};
    gui.missWarningText->get<platform::Text>()->fontSize = 29;
    gui.missWarningText->get<platform::Text>()->colour = {1, 0.88f, 0.45f, 1};
    gui.loadingPanel = &DialogBuilder::loadingOverlay(root, "LoadingPanel");
    // Needs the bar as well as the root: the opening button goes on the bar, the shop panel itself
    // on the root.
    addShop(root, bar);
    gui.pImage = &picture(root, "ProfilePicture", "avatar_01", {0, -700}, {120, 120}, false);
}

void addPlayerInfo(SceneObject& root, matchflow::GameGUIController& gui) {
    using P = SceneParts;
    // The controller is added to the very panel it shows and hides, unlike the chat and finish
    // windows, whose controllers sit outside their panels.
    auto& window = DialogBuilder::panel(root, "PlayerInfoWindow");
    auto& info = window.addComponent<matchflow::PlayerInfoController>();
    info.window = &window;
    gui.PlayerInfoWindow = &window;
    gui.playerInfo = &info;
    auto& box = picture(window, "Box", "player_info_panel", {}, {800, 1200});
    info.playerName = &P::label(box, "Name", {0, 512}, {560, 80}, "", 46);
    auto& frame = picture(box, "Frame", "avatar_frame", {0, 330}, {200, 200});
    info.avatar = picture(frame, "Picture", "avatar_01", {}, {176, 176}).get<platform::Image>();
    struct Row {
        const char* name;
        const char* caption;
        // A pointer to a member: it names the controller field that should receive the row's value
        // text, so one loop can fill five different fields.
        platform::Text* matchflow::PlayerInfoController::*value;
    };
    static constexpr Row kRows[] = {
        {"GamesPlayed", "Games played", &matchflow::PlayerInfoController::gamesPlayed},
        {"GamesWon", "Games won", &matchflow::PlayerInfoController::gamesWon},
        {"WinRate", "Win rate", &matchflow::PlayerInfoController::winRate},
        {"TwoPlayerWins", "Two-player wins", &matchflow::PlayerInfoController::twoPlayerWins},
        {"FourPlayerWins", "Four-player wins", &matchflow::PlayerInfoController::fourPlayerWins},
    };
    // The bound must equal the number of entries in kRows. The rows lie at 130, 10, -110, -230 and
    // -350, each 100 high with a gap of 20.
    for (int i = 0; i < 5; ++i) {
        auto& row = child(box, kRows[i].name, {0, 130.f - 120.f * static_cast<float>(i)}, {700, 100});
        P::label(row, "Caption", {-120, 0}, {420, 70}, kRows[i].caption, 36);
        // Picks the field named by the table entry and stores the new text in it. The dash stands
        // there until a figure is filled in.
        info.*kRows[i].value = &P::label(row, "Value", {230, 0}, {200, 70}, "-", 38, P::kGold);
    }
    // Found again by the name given in the table, so renaming that entry means changing this line
    // too. The whole row is kept, so caption and value can be handled together.
    info.fourPlayerWinsRow = box.find("FourPlayerWins");
    // Only matches in rooms are in the player's record, as on the server: what the phone plays
    // alone is not.
    P::label(box, "OnlineOnly", {0, 205}, {700, 40}, "Only online matches are counted here.", 26,
             {0.8f, 0.82f, 0.95f, 1});
    info.message = &P::label(box, "Message", {0, -432}, {700, 50}, "", 32);
    // Two buttons side by side inside the box, a little smaller than elsewhere.
    constexpr float kButtonScale = 0.85f;
    // Half of one scaled button's width plus half the gap. Centred at -side and side, the two
    // buttons have exactly 30 between them whatever kSize is.
    const float side = (TextButton::kSize.x * kButtonScale + 30) / 2;
    auto& addFriend = TextButton::add(box, "AddFriend", "Add friend", {-side, -520}, [&info] { info.addFriend(); });
    // Has the same place as the add-friend button, so only one of the two can be shown at a time
    // without covering the other.
    auto& edit = TextButton::add(box, "EditProfile", "Edit profile", {-side, -520}, [&info] { info.openEditor(); });
    auto& close = TextButton::add(box, "Close", "Close", {side, -520}, [&info] { info.close(); });
    for (SceneObject* b : {&addFriend, &edit, &close}) b->setLocalScale({kButtonScale, kButtonScale, 1});
    info.addFriendButton = &addFriend;
    info.editButton = &edit;
    // The local player's edit button opens the profile editor over the match, built with its
    // keyboard at the first opening: most matches never need them.
    info.editProfile = [&root, &gui, editor = static_cast<SceneObject*>(nullptr)]() mutable {
        // The pointer lives in the callback itself, which is why the lambda is mutable: the first
        // call builds the editor and later calls only show it again. A copy of the callback taken
        // before the first call would build an editor of its own.
        if (!editor) {
            auto& keyboard = OnScreenKeyboardBuilder::attach(root);
            platform::Device& device = root.device();
            editor = &ProfilePanelsBuilder::buildProfileEditor(root, LoginSplashBuilder::existingApi(device));
            // After a save, the match screen refreshes the local player's picture and name through
            // the GUI controller.
            editor->get<shell::ProfileEditor>()->saved = [&gui] { gui.showLocalProfile(); };
            // The keyboard is attached before the editor is built but laid out only after it.
            OnScreenKeyboardBuilder::layOut(root, keyboard);
        }
        // Runs on every call, so an editor that was closed earlier is shown again without being
        // rebuilt.
        editor->setActive(true);
    };
    OnlineScreensBuilder::friendRequest(root, info);
}

}  // namespace

// Returns pointers to the main parts of a tree that hangs from the device's root. The root's
// children are made from the back forwards, so moving a step can change what covers what as well
// as break a pointer that a later step reads.
GameScene GameSceneBuilder::build(platform::Device& device) {
    GameScene scene;
    SceneObject& root = device.createRoot(kName);
    root.transform().size = {1080, 1920};
    // The theme is read from the preferences once, at build time, so a choice saved later does not
    // by itself change this picture.
    picture(root, "Background", match::BoardTheme::picture(match::BoardTheme::chosen(device.preferences())), {},
            {1080, 1920});
    SceneObject& guiObject = child(root, "GUIController");
    auto& gui = guiObject.addComponent<matchflow::GameGUIController>();
    scene.controller = &gui;
    scene.presence = &guiObject.addComponent<matchflow::RoomPresence>();
    root.addComponent<shell::GameInitScript>();
    addSharedVariables(root);
    // The last argument makes corner 0, bottom-left, the local player's corner. The seats below
    // need this step's clocks, dice, pawns and home locks.
    scene.board = BoardBuilder::build(device, root, 0);
    const BoardScene& board = scene.board;

    gui.board = board.board;
    // A board without an image leaves this null, so users of ludoBoard must allow for that.
    gui.ludoBoard = board.board->boardImage ? &board.board->boardImage->object() : nullptr;
    gui.PawnColorsSprite = {"01", "02", "03", "04"};
    SceneObject& seats = child(root, "Avatars");
    gui.PlayerManager = &child(seats, "PlayerManager");
    gui.LocalPlayerManager = &child(seats, "LocalPlayerManager");
    gui.ComputerManager = &child(seats, "ComputerManager");
    // Indexes 0 to 2 get the names ComputerManager2 to ComputerManager4.
    for (int i = 0; i < 3; ++i) gui.AllCompManager[i] = &child(seats, "ComputerManager" + std::to_string(i + 2));
    for (int c = 0; c < kCorners; ++c) {
        auto& avatar = addAvatar(seats, c);
        // Both lists point to the same avatar object, so there is one set of seats for online and
        // local matches, and a change through one list shows in the other.
        gui.Players[c] = gui.LocalPlayers[c] = &avatar.object();
        gui.PlayersAvatarsButton[c] = &avatar.object();
        // The turn clock rings the seat's avatar.
        SceneObject& clock = board.clocks[c]->object();
        // The clock was built with the board, before the avatar existed, so its position is copied
        // once. Moving the avatar later would leave the clock behind.
        clock.setLocalPosition(avatar.object().localPosition());
        // At 196 against the avatar's 160, the clock stands out by 18 on each side.
        clock.transform().size = {196, 196};
        // The count of missed turns sits beside the ring, towards the middle and away from
        // the board, clear of the name beneath and the buttons below.
        if (auto* count = clock.find("AutoMoves")) {
            const Vec2 at = clock.localPosition();
            // Relative to the clock: at corner 0, with the clock at (-250, -660), the offset is
            // (160, -70). At corner 2 both signs are reversed.
            count->transform().position = {at.x < 0 ? 160.f : -160.f, at.y < 0 ? -70.f : 70.f};
            count->transform().size = {210, 30};
            if (auto* text = count->get<platform::Text>()) text->fontSize = 22;
        }
        avatar.Timer = &clock;
        gui.PlayersTimers[c] = &clock;
        // As with the avatars, one die per corner serves both lists.
        gui.PlayersDices[c] = gui.PlayersLocalMultiDices[c] = &board.dice[c]->object();
        gui.HomeLockObjects[c] = board.homeLocks[c];
        for (auto* pawn : board.pawns[c]) {
            // Each pawn adds one entry to both lists, so the same index means the same pawn in
            // each. The entries are appended, which is right only for a freshly made controller.
            gui.PlayersPawns[c].objectsArray.push_back(&pawn->object());
            gui.playersPawnsColors[c].objectsArray.push_back(pawn->pawnTop);
        }
        addChatBubble(seats, c, gui);
        // The link back from the clock to the GUI, given as the object that carries the
        // controller. The board gets the same link after the loop.
        board.clocks[c]->GUIController = &guiObject;
    }
    board.board->GameGui = &guiObject;
    addPrizeBar(root, gui);
    // Must come after the seat loop, since the chat window takes over the bubble of corner 0.
    addControls(root, gui);
    addPlayerInfo(root, gui);
    // Made after the controls and the player window, so it covers them when shown.
    gui.GameFinishWindow = &addFinishWindow(root, gui);
    // Made after the finish window, so the question about leaving appears on top of the other
    // windows built here.
    gui.leaveDialog = &DialogBuilder::add(root);
    gui.oppoTurnSource = sound(guiObject, "OtherTurnSound", "other_turn");
    gui.myTurnSourceAudio = sound(guiObject, "MyTurnSound", "my_turn");
    gui.WinSound = sound(guiObject, "WinSound", "win");
    gui.StarAudioSource = sound(guiObject, "StarSound", "star");
    return scene;
}

void GameSceneBuilder::registerScenes(platform::Device& device) {
    LoginSplashBuilder::registerScene(device);
    MenuSceneBuilder::registerScene(device);
    // The returned GameScene is dropped here: it only points at objects, and these stay under the
    // root that the device created.
    device.sceneRegistry().add(kName, kBuildIndex, [](platform::Device& d) { build(d); });
}

}  // namespace scenes

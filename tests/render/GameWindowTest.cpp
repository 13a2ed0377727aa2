/*
 * Drives a window the way a player would: events go into SDL's own queue, one call to frame takes
 * them in, and the effects are read from the scene. The fixture's device holds a button that
 * counts taps and a component that records keys, so keyboard, pointer and text input can be told
 * apart. The window has to be open before a click is made, because a click carries that window's
 * id. Several frames may be run in one test, and focus and typed text carry over between them.
 */
#include "platform/render/GameWindow.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/TextInput.hpp"
#include "platform/render/FontMeasure.hpp"
#include "render/TempAssets.hpp"

using platform::Button;
using platform::Device;
using platform::GameWindow;
using platform::Keyboard;
using platform::SceneObject;

namespace {

// Reads the keys during the frame, as a screen does: what no screen read is gone afterwards.
class KeyReader : public platform::Component {
public:
    // Follows the order in which onUpdate asks, "back" before "e", whatever order the keys came
    // in.
    std::vector<std::string> read;

protected:
    bool wantsUpdate() const override { return true; }
    // consume answers true for a pressed key and uses it up, so a key lands in the list once and a
    // later consume finds nothing.
    void onUpdate() override {
        for (const char* k : {"back", "e"})
            if (device().service<Keyboard>().consume(k)) read.push_back(k);
    }
};

// Runs without a display or sound card: SDL's dummy drivers stand in for both.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::Log::setConsole(false);
        device.build([&] {
            SceneObject& root = device.createRoot("Scene");
            SceneObject& button = root.addChild("Roll");
            button.setLocalPosition({-270, 480});
            button.addComponent<Button>().addListener([&] { ++taps; });
            reader = &root.addComponent<KeyReader>();
        });
    }
    void TearDown() override { platform::Log::setConsole(true); }

    // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
    // and a negative number on error. A failed assertion leaves only this helper; the test itself
    // goes on.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        return e;
    }
    // The game window is the only one; SDL numbers windows from 1 as they are made.
    static Uint32 gameWindowId() {
        // A later test's window may have an id above 1, since an earlier one took it, so the ids
        // are tried in turn. With no window open the answer is 0.
        for (Uint32 id = 1; id < 1000; ++id)
            if (SDL_GetWindowFromID(id)) return id;
        return 0;
    }
    // Only the release is sent, without a press before it, so these tests rely on a tap being
    // taken when the button comes up. The position is in window pixels, not reference units.
    static SDL_Event click(int windowX, int windowY) {
        SDL_Event e{};
        e.button.windowID = gameWindowId();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_RELEASED;
        e.button.x = windowX;
        e.button.y = windowY;
        return e;
    }

    // The catalog is made from the asset folder, so the folder must be declared first; it is then
    // also destroyed after the catalog and the device.
    TempAssets assets;
    platform::AssetCatalog catalog = assets.catalog();
    Device device;
    KeyReader* reader = nullptr;
    int taps = 0;
};

TEST_F(GameWindowTest, KeysReachTheKeyboardAndClicksTheButtonUnderThem) {
    GameWindow window("Pebblecourt test", catalog);
    ASSERT_TRUE(window.open());
    push(key(SDLK_ESCAPE));
    push(key(SDLK_e));
    // The window starts at half the reference size, so window (135, 240) is reference
    // (270, 480), where the button sits.
    push(click(135, 240));
    // Reference (800, 1800), far from the button: the tap count must stay at 1.
    push(click(400, 900));
    ASSERT_TRUE(window.frame(device));

    EXPECT_EQ(reader->read, (std::vector<std::string>{"back", "e"}));
    EXPECT_FALSE(device.service<Keyboard>().consume("back")) << "a key is not kept for a later screen";
    EXPECT_EQ(taps, 1);
    EXPECT_GT(device.time(), 0);
}

TEST_F(GameWindowTest, FrameAnswersFalseOnceTheWindowIsClosed) {
    GameWindow unopened("Pebblecourt test", catalog);
    EXPECT_FALSE(unopened.frame(device));

    GameWindow window("Pebblecourt test", catalog);
    ASSERT_TRUE(window.open());
    EXPECT_TRUE(window.frame(device));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The time is taken after a frame that ran, so an unchanged value later means the quit stopped
    // the step itself, not just the return value.
    const double before = device.time();
    EXPECT_FALSE(window.frame(device));
    EXPECT_EQ(device.time(), before) << "no frame is stepped after the quit";
}

TEST_F(GameWindowTest, TextEventsAndEditingKeysReachTheFocusedFieldNotTheShortcuts) {
    platform::InputField* field = nullptr;
    device.build([&] {
        SceneObject& box = device.findPath("Scene")->addChild("Name");
        box.transform().size = {600, 100};
        field = &box.addComponent<platform::InputField>();
    });
    GameWindow window("Pebblecourt test", catalog);
    ASSERT_TRUE(window.open());
    // The last test left SDL's end-of-poll marker in its queue; start from an empty one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // snprintf cuts the text to the event's fixed buffer and always ends it with a zero.
    auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        return e;
    };
    // Nothing has the focus yet, so this must leave no trace in the field's text checked further
    // down.
    push(text("lost"));
    ASSERT_TRUE(window.frame(device));
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no text input while no field has the focus";
    // The field sits at the centre: window (270, 480) at half size.
    push(click(270, 480));
    ASSERT_TRUE(window.frame(device));
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The field goes from "hé" to "hée"; Left puts the caret before the last letter and Backspace
    // removes the whole two-byte "é", which leaves "he" with the caret after the "h". Deleting by
    // bytes would leave a broken character.
    push(text("hé"));
    push(key(SDLK_e));  // its text event carries the letter; the key is no shortcut now
    push(text("e"));
    push(key(SDLK_LEFT));
    push(key(SDLK_BACKSPACE));
    ASSERT_TRUE(window.frame(device));
    EXPECT_EQ(field->text(), "he");
    EXPECT_FALSE(device.service<Keyboard>().consume("e"));
    EXPECT_NE(dynamic_cast<const platform::FontMeasure*>(&platform::TextInput::of(device).measure()), nullptr)
        << "carets are placed with the window's font";

    // Text still being composed shows at the caret, between "h" and "e", without being part of the
    // field's own text.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "に");
    push(editing);
    ASSERT_TRUE(window.frame(device));
    EXPECT_EQ(field->shownText(), "hにe");

    if (SDL_SetClipboardText("pa\nste") != 0) GTEST_SKIP() << "no clipboard here: " << SDL_GetError();
    // The line break turns into a space, so "pa ste" goes in between "h" and "e". The Ctrl
    // modifier is what makes this key a paste.
    SDL_Event paste = key(SDLK_v);
    paste.key.keysym.mod = KMOD_LCTRL;
    push(paste);
    ASSERT_TRUE(window.frame(device));
    EXPECT_EQ(field->text(), "hpa stee") << "Ctrl+V pastes one line at the caret";
}

}  // namespace

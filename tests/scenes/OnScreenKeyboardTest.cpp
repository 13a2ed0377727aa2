// The game's keyboard on a form: what a touch brings up, what its keys type, how done walks
// the fields, and what puts it away.
#include <gtest/gtest.h>

#include <string>

#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/OnScreenKeyboard.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "scenes/OnScreenKeyboardBuilder.hpp"

using platform::InputField;
using platform::OnScreenKeyboard;
using platform::ScreenGeometry;
using platform::TextInput;
using Layout = OnScreenKeyboard::Layout;
using Pointer = TextInput::Pointer;

namespace {

// A form of a name near the top and a day of birth low down, where the keyboard comes up.
class OnScreenKeyboardTest : public ::testing::Test {
public:
    // The keyboard is attached before the form exists, and layOut runs last, when both fields are
    // in place. The day field is made a Number field here, and the tests rely on that to see the
    // Symbols layout come up for it.
    OnScreenKeyboardTest() {
        device.build([&] {
            screen = &device.createRoot("Screen");
            screen->transform().size = {1080, 1920};
            keyboard = &scenes::OnScreenKeyboardBuilder::attach(*screen);
            auto& form = screen->addChild("Form");
            form.transform().size = {900, 1600};
            name = &field(form, "Name", 700);
            day = &field(form, "Day", -700);
            day->content = InputField::Content::Number;
            scenes::OnScreenKeyboardBuilder::layOut(*screen, *keyboard);
        });
    }
    // Local y grows upwards, while the rects of ScreenGeometry grow downwards. The name at +700
    // therefore has a small rect y near the top, and the day at -700 a large one near the bottom.
    InputField& field(platform::SceneObject& form, const std::string& fieldName, float y) {
        auto& o = form.addChild(fieldName);
        o.setLocalPosition({0, y});
        o.transform().size = {800, 84};
        return o.addComponent<InputField>();
    }
    // The answer tells whether anything took the tap. The pointer defaults to the mouse, which
    // does not bring the keyboard up, so a test that wants the keyboard must pass Touch.
    bool tapAt(const platform::SceneObject& o, Pointer by = Pointer::Mouse) {
        return ScreenGeometry::tapAt(device, ScreenGeometry::rectOf(o).centre(), by);
    }
    // A key of the layout in sight, then a frame for the keyboard to follow.
    void key(const std::string& layout, const std::string& keyName) {
        // Keys of a layout sit under a child named after it, the shared ones directly under the
        // keyboard: key("", "Close") looks up "Screen/Keyboard/Close".
        auto* k = device.findPath("Screen/Keyboard/" + (layout.empty() ? keyName : layout + "/" + keyName));
        // A failed ASSERT leaves only this helper, so the calling test runs on after it.
        ASSERT_NE(k, nullptr) << keyName;
        ASSERT_TRUE(k->activeInHierarchy()) << layout << " is not in sight for " << keyName;
        ASSERT_TRUE(tapAt(*k, Pointer::Touch));
        device.step();
    }
    void touch(InputField& f) {
        ASSERT_TRUE(tapAt(f.object(), Pointer::Touch));
        device.step();
    }
    TextInput& input() { return TextInput::of(device); }
    // The bottom edge is y plus height because y grows downwards; a lifted field gives a smaller
    // value.
    float fieldBottom(const InputField& f) {
        const auto r = ScreenGeometry::rectOf(f.object());
        return r.y + r.h;
    }
    float keyboardTop() { return ScreenGeometry::rectOf(*keyboard->panel).y; }

    platform::Device device;
    platform::SceneObject* screen = nullptr;
    OnScreenKeyboard* keyboard = nullptr;
    InputField* name = nullptr;
    InputField* day = nullptr;
};

}  // namespace

TEST_F(OnScreenKeyboardTest, ATouchBringsUpTheLayoutOfTheFieldAndItsKeysTypeThere) {
    ASSERT_TRUE(tapAt(name->object()));
    device.step();
    EXPECT_FALSE(keyboard->shown()) << "a mouse click leaves it to the desktop keyboard";

    // The same field was just clicked with the mouse, and a touch on it must still bring the
    // keyboard up.
    touch(*name);
    ASSERT_TRUE(keyboard->shown());
    EXPECT_EQ(keyboard->layout(), Layout::Letters);
    key("Letters", "Key_a");
    key("Letters", "Shift");
    EXPECT_EQ(keyboard->layout(), Layout::Capitals);
    key("Capitals", "Key_B");
    // Capitals stays up after a letter: this Shift is looked up under Capitals and has to be in
    // sight there.
    key("Capitals", "Shift");
    key("Letters", "Space");
    key("Letters", "Symbols");
    // The character typed here is the one Backspace removes, so the text goes from "aB " through
    // one more character and back, then ends as "aB 7".
    key("Symbols", "Key_64");
    key("Symbols", "Backspace");
    key("Symbols", "Key_7");
    EXPECT_EQ(name->text(), "aB 7");
    EXPECT_EQ(input().focused(), name) << "keys keep the focus";

    touch(*day);
    EXPECT_EQ(keyboard->layout(), Layout::Symbols) << "a number field gets the symbols";
}

TEST_F(OnScreenKeyboardTest, DoneWalksTheFieldsAndPutsTheKeyboardAwayAfterTheLast) {
    touch(*name);
    key("Letters", "Done");
    EXPECT_EQ(input().focused(), day);
    EXPECT_EQ(keyboard->layout(), Layout::Symbols);
    // The key is looked up under Symbols because the first Done moved the focus to the number
    // field, which switched the layout.
    key("Symbols", "Done");
    EXPECT_FALSE(keyboard->shown());
    EXPECT_EQ(input().focused(), day) << "done in the last field changes no focus";
}

TEST_F(OnScreenKeyboardTest, TheFocusedFieldIsLiftedAboveTheKeyboardAndPutBack) {
    // Taken before any touch, this is the resting place that the later checks expect the form to
    // return to exactly.
    const float dayBottom = fieldBottom(*day);
    ASSERT_GT(dayBottom, keyboardTop() - 1000) << "the fixture's field is where the keyboard comes up";
    touch(*day);
    // Smaller is higher here: the bottom edge must clear the panel's top by the margin, with half
    // a unit allowed for rounding.
    EXPECT_LE(fieldBottom(*day), keyboardTop() - OnScreenKeyboard::kLiftMargin + 0.5f);
    touch(*name);
    EXPECT_LE(fieldBottom(*name), keyboardTop());
    EXPECT_FLOAT_EQ(fieldBottom(*day), dayBottom) << "a field that needs no lift puts the form back";
    key("Letters", "Done");
    EXPECT_LE(fieldBottom(*day), keyboardTop()) << "done to a low field lifts it again";
    key("Symbols", "Done");  // the last field: the keyboard goes
    EXPECT_FLOAT_EQ(fieldBottom(*day), dayBottom);
}

TEST_F(OnScreenKeyboardTest, ATapOutsideOrTheBackKeyPutsItAway) {
    touch(*name);
    ASSERT_TRUE(tapAt(*keyboard->panel, Pointer::Touch)) << "a tap between the keys is on the keyboard";
    device.step();
    EXPECT_TRUE(keyboard->shown());
    // Nothing takes a tap near the corner, so it counts as outside: the keyboard goes and the
    // focus with it. The back key below hides the keyboard but leaves the focus.
    EXPECT_FALSE(ScreenGeometry::tapAt(device, {5, 5}, Pointer::Touch));
    device.step();
    EXPECT_FALSE(keyboard->shown());
    EXPECT_EQ(input().focused(), nullptr);

    touch(*name);
    device.service<platform::Keyboard>().press("back");
    device.step();
    EXPECT_FALSE(keyboard->shown());
    EXPECT_FALSE(device.service<platform::Keyboard>().consume("back")) << "the keyboard took the back key";
    EXPECT_EQ(input().focused(), name) << "and the typing goes on with the desktop keyboard";

    // The field still has the focus after the back key, so this shows that touching an already
    // focused field raises the keyboard again.
    touch(*name);
    key("", "Close");
    EXPECT_FALSE(keyboard->shown());
}

TEST_F(OnScreenKeyboardTest, ADragAboveTheKeyboardBringsAFieldUnderItIntoReach) {
    touch(*name);
    ASSERT_TRUE(keyboard->shown());
    const float dayBottom = fieldBottom(*day);
    ASSERT_GT(dayBottom, keyboardTop()) << "the low field lies under the keyboard";
    // A positive distance moves the finger up, towards smaller y. From 600, a drag of 3000 ends at
    // -2400 and one of -3000 at 3600, both far past the 1920 high screen, so the form has to stop
    // at its own limits.
    auto drag = [&](float up) {
        const platform::Vec2 from{540, 600};
        ScreenGeometry::pointerDown(device, from, Pointer::Touch);
        ScreenGeometry::pointerMoved(device, {from.x, from.y - up});
        EXPECT_FALSE(ScreenGeometry::pointerUp(device, {from.x, from.y - up}, Pointer::Touch)) << "a drag taps nothing";
        device.step();
    };
    drag(3000);
    EXPECT_FLOAT_EQ(fieldBottom(*day), keyboardTop() - OnScreenKeyboard::kLiftMargin)
        << "lifted as far as the last field needs, no further";
    EXPECT_EQ(input().focused(), name) << "the typing stays where it was";
    // The touch aims at the centre of the field, which can be reached only now that the drag has
    // lifted it clear of the panel.
    touch(*day);
    EXPECT_EQ(input().focused(), day);
    EXPECT_TRUE(keyboard->shown());
    EXPECT_EQ(keyboard->layout(), Layout::Symbols);
    drag(-3000);
    EXPECT_FLOAT_EQ(fieldBottom(*day), dayBottom) << "dragged down, the form comes back to its rest, no lower";
}

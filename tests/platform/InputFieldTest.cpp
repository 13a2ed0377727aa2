#include "platform/InputField.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"

using platform::Button;
using platform::Device;
using platform::InputField;
using platform::SceneObject;
using platform::ScreenGeometry;
using platform::TextInput;
using platform::Vec2;
using Key = TextInput::Key;
using Pointer = TextInput::Pointer;

namespace {

// Two fields of a form and a button; the default measure gives every character 18 units
// at font size 36, and each field has 400 - 2 * 20 = 360 units for its text (20 characters).
class InputFieldTest : public ::testing::Test {
public:
    InputFieldTest() {
        device.build([&] {
            form = &device.createRoot("Form");
            name = &addField("Name", {0, 200});
            password = &addField("Password", {0, 0});
            password->content = InputField::Content::Password;
            SceneObject& b = form->addChild("Login");
            b.setLocalPosition({0, -200});
            b.transform().size = {400, 100};
            login = &b.addComponent<Button>();
            login->addListener([this] { ++logins; });
        });
    }
    InputField& addField(const std::string& fieldName, Vec2 at) {
        SceneObject& o = form->addChild(fieldName);
        o.setLocalPosition(at);
        o.transform().size = {400, 80};
        return o.addComponent<InputField>();
    }
    TextInput& input() { return TextInput::of(device); }
    // A reference-screen point `x` units into the field's text, halfway down.
    Vec2 intoText(const InputField& field, float x) {
        const auto area = field.textArea();
        return {area.x + x, area.y + area.h / 2};
    }
    bool tap(Vec2 screen, Pointer by = Pointer::Mouse) { return ScreenGeometry::tapAt(device, screen, by); }
    void type(InputField& field, const std::string& text) {
        input().focus(&field);
        input().typeText(text);
    }

    Device device;
    SceneObject* form = nullptr;
    InputField* name = nullptr;
    InputField* password = nullptr;
    Button* login = nullptr;
    int logins = 0;
};

}  // namespace

TEST_F(InputFieldTest, EditingKeysWorkACharacterAtATimeOnAnyScript) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* typedAfter;
        const char* expected;
    };
    // "né😀" is one, two and four bytes a character.
    const std::vector<Case> cases{
        {"typing appends", {}, "", "né😀"},
        {"backspace removes a whole character", {Key::Backspace}, "", "né"},
        {"left then typing inserts before the emoji", {Key::Left}, "x", "néx😀"},
        {"home then delete removes the first", {Key::Home, Key::Delete}, "", "é😀"},
        {"backspace at the start does nothing", {Key::Home, Key::Backspace}, "", "né😀"},
        {"delete at the end does nothing", {Key::End, Key::Delete}, "", "né😀"},
        {"right past the end stays at the end", {Key::Right, Key::Right}, "!", "né😀!"},
        {"left twice, backspace", {Key::Left, Key::Left, Key::Backspace}, "", "é😀"},
    };
    for (const auto& c : cases) {
        name->setText("");
        type(*name, "né😀");
        for (Key k : c.keys) input().press(k);
        input().typeText(c.typedAfter);
        EXPECT_EQ(name->text(), c.expected) << c.what;
    }
    name->setText("");
    input().press(Key::Backspace);
    EXPECT_EQ(name->text(), "") << "backspace on an empty field leaves it empty";
}

TEST_F(InputFieldTest, AFieldKeepsOnlyWhatItsContentAllows) {
    struct Case {
        InputField::Content content;
        std::size_t limit;
        const char* pasted;
        const char* expected;
    };
    const std::vector<Case> cases{
        {InputField::Content::Standard, 0, "two\nlines\tand\x01 bell", "two lines and bell"},
        {InputField::Content::Standard, 0, "bad \xff\xfe bytes", "bad  bytes"},
        {InputField::Content::Number, 0, "12a-3 4", "1234"},
        {InputField::Content::Email, 0, " me @ host.org ", "me@host.org"},
        {InputField::Content::Standard, 4, "abcdef", "abcd"},
        {InputField::Content::Standard, 3, "é😀xyz", "é😀x"},
    };
    for (const auto& c : cases) {
        name->content = c.content;
        name->characterLimit = c.limit;
        name->setText("");
        input().focus(name);
        input().paste(c.pasted);
        EXPECT_EQ(name->text(), c.expected) << c.pasted;
    }
    name->characterLimit = 3;
    name->setText("abcdef");
    EXPECT_EQ(name->text(), "abc") << "set text keeps to the limit too";
}

TEST_F(InputFieldTest, APasswordShowsDotsUntilItsEyeIsTapped) {
    type(*password, "pa55");
    EXPECT_EQ(password->shownText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(password->text(), "pa55");
    const auto eye = password->eyeArea();
    EXPECT_TRUE(tap(eye.centre()));
    EXPECT_TRUE(password->revealed());
    EXPECT_EQ(password->shownText(), "pa55");
    EXPECT_TRUE(password->focused()) << "the eye keeps the typing in the field";
    tap(eye.centre());
    EXPECT_FALSE(password->revealed());
}

TEST_F(InputFieldTest, ACompositionIsShownAtTheCaretUntilItIsCommitted) {
    type(*name, "ab");
    input().press(Key::Left);
    input().compose("にほ");
    EXPECT_EQ(name->text(), "ab");
    EXPECT_EQ(name->shownText(), "aにほb");
    EXPECT_EQ(name->shownCaret(), std::string("aにほ").size());
    input().typeText("日本");
    EXPECT_EQ(name->text(), "a日本b");
    EXPECT_EQ(name->composition(), "");
    input().compose("x");
    input().clearFocus();
    EXPECT_EQ(name->shownText(), "a日本b") << "an unfinished composition goes with the focus";
}

TEST_F(InputFieldTest, AClickPutsTheCaretAtTheNearestCharacterEdge) {
    name->setText("abcdef");  // edges every 18 units
    struct Case {
        float x;
        std::size_t caret;
    };
    for (const Case c : std::vector<Case>{{-15, 0}, {8, 0}, {10, 1}, {40, 2}, {100, 6}, {300, 6}}) {
        tap(intoText(*name, c.x));
        EXPECT_TRUE(name->focused());
        EXPECT_EQ(name->caret(), c.caret) << "at x " << c.x;
    }
    // A hidden password has dots of the same measure: the caret lands by character, not byte.
    password->setText("é😀é");
    tap(intoText(*password, 20));
    EXPECT_EQ(password->caret(), std::string("é").size());
}

TEST_F(InputFieldTest, LongTextScrollsSoTheCaretStaysInsideTheField) {
    type(*name, "abcdefghijklmnopqrstuvwxyz0123");  // 30 characters, 20 in view
    EXPECT_FLOAT_EQ(name->scroll(), 10 * 18);
    input().press(Key::Home);
    EXPECT_FLOAT_EQ(name->scroll(), 0);
    input().press(Key::End);
    for (int i = 0; i < 25; ++i) input().press(Key::Left);
    EXPECT_FLOAT_EQ(name->scroll(), 5 * 18) << "the caret at the left edge";
    // Clicking at the left edge of the view lands on the character shown there.
    tap(intoText(*name, 0));
    EXPECT_EQ(name->caret(), 5u);
    input().press(Key::End);
    for (int i = 0; i < 8; ++i) input().press(Key::Backspace);
    EXPECT_FLOAT_EQ(name->scroll(), 2 * 18) << "no room opens on the right while text is cut off";
    for (int i = 0; i < 2; ++i) input().press(Key::Backspace);
    EXPECT_FLOAT_EQ(name->scroll(), 0);
    input().typeText("uvwxyz0123");
    ASSERT_GT(name->scroll(), 0);
    input().focus(password);
    EXPECT_FLOAT_EQ(name->scroll(), 0) << "out of focus, the start of the text is in view";
}

TEST_F(InputFieldTest, TapsPlaceAndEndTheFocus) {
    EXPECT_TRUE(tap(intoText(*name, 5)));
    EXPECT_EQ(input().focused(), name);
    EXPECT_FALSE(input().keyboardWanted()) << "a mouse click leaves the on-screen keyboard down";
    tap(intoText(*password, 5), Pointer::Touch);
    EXPECT_EQ(input().focused(), password);
    EXPECT_TRUE(input().keyboardWanted()) << "a touch asks for it";

    login->keepsFocus = true;
    EXPECT_TRUE(tap(ScreenGeometry::rectOf(login->object()).centre()));
    EXPECT_EQ(input().focused(), password) << "a key of the keyboard keeps the focus";
    login->keepsFocus = false;
    EXPECT_TRUE(tap(ScreenGeometry::rectOf(login->object()).centre()));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(input().focused(), nullptr) << "any other button ends the typing";

    input().focus(name);
    EXPECT_FALSE(tap({5, 5}));
    EXPECT_EQ(input().focused(), nullptr) << "so does a tap on nothing";
    EXPECT_FALSE(input().typeText("lost")) << "with no focus, typing goes nowhere";
}

TEST_F(InputFieldTest, TabAndEnterMoveThroughTheFieldsInSight) {
    InputField* code = nullptr;
    device.build([&] { code = &addField("Code", {0, -400}); });
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), name) << "tab with no focus starts at the first";
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), password);
    password->object().setActive(false);
    EXPECT_EQ(input().focused(), nullptr) << "a hidden field loses the focus";
    input().focus(name);
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), code) << "hidden fields are passed over";
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), name) << "tab goes round";
    input().press(Key::BackTab);
    EXPECT_EQ(input().focused(), code);

    // Enter moves on until a field that submits; the last one without a submit keeps its focus.
    password->object().setActive(true);
    password->addSubmitListener([this] { ++logins; });
    input().focus(name);
    input().press(Key::Enter);
    EXPECT_EQ(input().focused(), password);
    input().press(Key::Enter);
    EXPECT_EQ(logins, 1);
    input().focus(code);
    input().press(Key::Enter);
    EXPECT_EQ(input().focused(), code);
}

TEST_F(InputFieldTest, DoneMovesToTheNextFieldAndAfterTheLastPutsTheKeyboardAway) {
    tap(intoText(*name, 5), Pointer::Touch);
    input().done();
    EXPECT_EQ(input().focused(), password);
    EXPECT_TRUE(input().keyboardWanted()) << "the keyboard stays up for the next field";
    input().done();
    EXPECT_EQ(input().focused(), password) << "done in the last field changes no focus";
    EXPECT_FALSE(input().keyboardWanted());
}

TEST_F(InputFieldTest, AFieldThatGoesAwayTakesTheFocusWithIt) {
    type(*name, "x");
    device.destroy(name->object());
    device.step(0.01);
    EXPECT_EQ(input().focused(), nullptr);
    EXPECT_FALSE(input().typeText("y"));
}

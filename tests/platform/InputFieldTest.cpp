/*
 * Tests text entry on a device: the fields of a small form, the TextInput that passes keys, typed
 * text and compositions to the field in focus, and the taps and drags that set focus, caret and
 * selection. Input goes to whichever field has the focus, so a test first gives it through type(),
 * focus() or a tap. Carets are byte offsets into UTF-8 text, while keys, clicks and limits work in
 * whole characters. Expected positions and scroll distances follow from the fixed 18 units a
 * character.
 */
#include "platform/InputField.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Clipboard.hpp"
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
        // Name is added before Password, and Tab and Enter visit them in that order; a field added
        // later by a test comes after both.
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
        // Measured from the left edge of the view, not from the start of the text: in a field
        // scrolled by 90 units, x 0 is the edge before the sixth character.
        const auto area = field.textArea();
        return {area.x + x, area.y + area.h / 2};
    }
    bool tap(Vec2 screen, Pointer by = Pointer::Mouse) { return ScreenGeometry::tapAt(device, screen, by); }
    // Types at the caret and keeps what the field already holds, so tests that reuse a field clear
    // it first.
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
        // For the last case the caret starts at byte 7 (1 + 2 + 4). Left moves it to 3 and then to
        // 1, and Backspace removes the "n" before it, leaving "é😀".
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
    // Line breaks and tabs become spaces, while other control characters and bytes that are not
    // valid UTF-8 vanish, which leaves two spaces in "bad  bytes". A limit of 0 means none. Limits
    // count characters: "é😀x" is 3 characters in 7 bytes.
    const std::vector<Case> cases{
        {InputField::Content::Standard, 0, "two\nlines\tand\x01 bell", "two lines and bell"},
        {InputField::Content::Standard, 0, "bad \xff\xfe bytes", "bad  bytes"},
        {InputField::Content::Number, 0, "12a-3 4", "1234"},
        {InputField::Content::Email, 0, " me @ host.org ", "me@host.org"},
        {InputField::Content::Standard, 4, "abcdef", "abcd"},
        {InputField::Content::Standard, 3, "é😀xyz", "é😀x"},
    };
    for (const auto& c : cases) {
        // Content and limit are set before the paste, since the text is filtered as it comes in.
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
    // The same spot is tapped twice: once to show the text, once to hide it.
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
    // A composition is only displayed, so the field's own text stays as it was until typeText()
    // commits.
    EXPECT_EQ(name->text(), "ab");
    EXPECT_EQ(name->shownText(), "aにほb");
    // The caret sits behind the composition: one byte for "a" and three for each kana make 7.
    EXPECT_EQ(name->shownCaret(), std::string("aにほ").size());
    // Committed text takes the place of the composition, at the caret between "a" and "b".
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
    // The nearest edge wins: 8 is closer to 0 than to 18, 10 is closer to 18, and 100 is closer to
    // 108 than to 90. At -15 the tap is left of the text but within the field's 20-unit margin, so
    // it still lands, on caret 0. Past the end it gives 6.
    for (const Case c : std::vector<Case>{{-15, 0}, {8, 0}, {10, 1}, {40, 2}, {100, 6}, {300, 6}}) {
        tap(intoText(*name, c.x));
        EXPECT_TRUE(name->focused());
        EXPECT_EQ(name->caret(), c.caret) << "at x " << c.x;
    }
    // A hidden password has dots of the same measure: the caret lands by character, not byte.
    password->setText("é😀é");
    // 20 is nearest to the edge at 18, after one dot. That is one character, but two bytes in the
    // real text.
    tap(intoText(*password, 20));
    EXPECT_EQ(password->caret(), std::string("é").size());
}

TEST_F(InputFieldTest, LongTextScrollsSoTheCaretStaysInsideTheField) {
    type(*name, "abcdefghijklmnopqrstuvwxyz0123");  // 30 characters, 20 in view
    // 30 characters take 540 units and 360 are in view, so 180 are scrolled off with the caret at
    // the end.
    EXPECT_FLOAT_EQ(name->scroll(), 10 * 18);
    input().press(Key::Home);
    EXPECT_FLOAT_EQ(name->scroll(), 0);
    input().press(Key::End);
    // 25 steps back from 30 put the caret at character 5. The view moves only as far as it must to
    // keep the caret in sight, so it starts at 5 * 18 = 90.
    for (int i = 0; i < 25; ++i) input().press(Key::Left);
    EXPECT_FLOAT_EQ(name->scroll(), 5 * 18) << "the caret at the left edge";
    // Clicking at the left edge of the view lands on the character shown there.
    tap(intoText(*name, 0));
    EXPECT_EQ(name->caret(), 5u);
    input().press(Key::End);
    // 22 characters are left, 396 units, so the scroll drops to 36. Two more deletions make
    // exactly 360, which fits, and the scroll is 0.
    for (int i = 0; i < 8; ++i) input().press(Key::Backspace);
    EXPECT_FLOAT_EQ(name->scroll(), 2 * 18) << "no room opens on the right while text is cut off";
    for (int i = 0; i < 2; ++i) input().press(Key::Backspace);
    EXPECT_FLOAT_EQ(name->scroll(), 0);
    // Fills the field to 30 characters again, so that there is some scroll for the loss of focus
    // to reset.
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

    // The button keeps the focus where it is but is still clicked, which is why two taps make
    // logins 2 below.
    login->keepsFocus = true;
    EXPECT_TRUE(tap(ScreenGeometry::rectOf(login->object()).centre()));
    EXPECT_EQ(input().focused(), password) << "a key of the keyboard keeps the focus";
    login->keepsFocus = false;
    EXPECT_TRUE(tap(ScreenGeometry::rectOf(login->object()).centre()));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(input().focused(), nullptr) << "any other button ends the typing";

    input().focus(name);
    // The result tells whether the tap hit something. The focus ends here even though nothing was
    // hit.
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
    // Hiding the field drops the focus at once, with no step in between.
    password->object().setActive(false);
    EXPECT_EQ(input().focused(), nullptr) << "a hidden field loses the focus";
    input().focus(name);
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), code) << "hidden fields are passed over";
    input().press(Key::Tab);
    EXPECT_EQ(input().focused(), name) << "tab goes round";
    // Going back from the first field wraps to the last, still passing over the hidden one.
    input().press(Key::BackTab);
    EXPECT_EQ(input().focused(), code);

    // Enter moves on until a field that submits; the last one without a submit keeps its focus.
    password->object().setActive(true);
    // Reuses the logins counter: the Login button is not tapped in this test, so the 1 below comes
    // from this listener.
    password->addSubmitListener([this] { ++logins; });
    input().focus(name);
    // Name has no submit listener, so Enter moves on as Tab does.
    input().press(Key::Enter);
    EXPECT_EQ(input().focused(), password);
    input().press(Key::Enter);
    EXPECT_EQ(logins, 1);
    input().focus(code);
    // Unlike Tab, Enter does not go round from the last field to the first.
    input().press(Key::Enter);
    EXPECT_EQ(input().focused(), code);
}

TEST_F(InputFieldTest, DoneMovesToTheNextFieldAndAfterTheLastPutsTheKeyboardAway) {
    tap(intoText(*name, 5), Pointer::Touch);
    input().done();
    EXPECT_EQ(input().focused(), password);
    EXPECT_TRUE(input().keyboardWanted()) << "the keyboard stays up for the next field";
    // No field follows, so the focus stays and only the keyboard goes down.
    input().done();
    EXPECT_EQ(input().focused(), password) << "done in the last field changes no focus";
    EXPECT_FALSE(input().keyboardWanted());
}

TEST_F(InputFieldTest, AFieldThatGoesAwayTakesTheFocusWithIt) {
    type(*name, "x");
    device.destroy(name->object());
    // A step is run after destroy() before the focus is read, and name is not used again from here
    // on.
    device.step(0.01);
    EXPECT_EQ(input().focused(), nullptr);
    EXPECT_FALSE(input().typeText("y"));
}

TEST_F(InputFieldTest, ShiftKeysSelectAndTypingOrDeletingReplacesTheSelection) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* typedAfter;
        const char* expected;
    };
    // Left and Right with a selection only drop it, landing on its start or end without going a
    // character further. Two steps back from the end of "héllo" select "lo"; Left then stands
    // before it, so "_" gives "hél_lo". Shrinking works from the moving end: SelectRight leaves
    // only "o" selected, and "Y" replaces it.
    const std::vector<Case> cases{
        {"shift+left twice, typing replaces them", {Key::SelectLeft, Key::SelectLeft}, "X", "hélX"},
        {"shift+home, backspace clears all", {Key::SelectHome, Key::Backspace}, "", ""},
        {"home, shift+right, delete", {Key::Home, Key::SelectRight, Key::Delete}, "", "éllo"},
        {"select all, type", {Key::SelectAll}, "new", "new"},
        {"left ends a selection at its start", {Key::SelectLeft, Key::SelectLeft, Key::Left}, "_", "hél_lo"},
        {"right ends it at its end", {Key::Home, Key::SelectRight, Key::Right}, "_", "h_éllo"},
        {"shift+end after home selects all", {Key::Home, Key::SelectEnd}, "z", "z"},
        {"back over a selection shrinks it", {Key::SelectLeft, Key::SelectLeft, Key::SelectRight}, "Y", "héllY"},
    };
    for (const auto& c : cases) {
        name->setText("");
        type(*name, "héllo");
        for (Key k : c.keys) input().press(k);
        input().typeText(c.typedAfter);
        EXPECT_EQ(name->text(), c.expected) << c.what;
        EXPECT_FALSE(name->hasSelection()) << c.what;
    }
    name->characterLimit = 5;
    name->setText("abcde");
    input().focus(name);
    input().press(Key::SelectLeft);
    // The selection is taken out before the limit is checked: "abcd" has 4 of 5 characters, so "Z"
    // fits.
    input().typeText("Z");
    EXPECT_EQ(name->text(), "abcdZ") << "a full field still takes what replaces its selection";
}

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheClipboardButNeverCopyAHiddenPassword) {
    type(*name, "ann lee");
    input().press(Key::SelectAll);
    input().press(Key::Copy);
    EXPECT_EQ(device.service<platform::Clipboard>().text(), "ann lee");
    // End drops the selection first; with everything still selected, the paste would replace the
    // text instead of adding to it.
    input().press(Key::End);
    input().press(Key::Paste);
    EXPECT_EQ(name->text(), "ann leeann lee");
    for (int i = 0; i < 3; ++i) input().press(Key::SelectLeft);
    input().press(Key::Cut);
    EXPECT_EQ(name->text(), "ann leeann ");
    EXPECT_EQ(device.service<platform::Clipboard>().text(), "lee");
    input().press(Key::Copy);  // nothing selected: the clipboard keeps what it had
    EXPECT_EQ(device.service<platform::Clipboard>().text(), "lee");

    type(*password, "s3cret");
    input().press(Key::SelectAll);
    input().press(Key::Cut);
    EXPECT_EQ(device.service<platform::Clipboard>().text(), "lee") << "a hidden password is not copied";
    EXPECT_EQ(password->text(), "s3cret") << "nor cut";
    // Revealing the text keeps the selection, so this Copy takes the whole password with no new
    // SelectAll.
    password->setRevealed(true);
    input().press(Key::Copy);
    EXPECT_EQ(device.service<platform::Clipboard>().text(), "s3cret") << "a shown one may be";

    device.service<platform::Clipboard>().setText("line one\nline two");
    input().focus(name);
    name->setText("");
    input().press(Key::Paste);
    EXPECT_EQ(name->text(), "line one line two") << "a pasted line break becomes a space";
}

TEST_F(InputFieldTest, AMousePressDragAndDoubleClickSelect) {
    name->setText("ann lee-2 x");  // edges every 18 units
    // One unit past the character's left edge, so the nearest edge is the one wanted: at(6) is
    // 109, next to 108.
    auto at = [&](int character) { return intoText(*name, 18.f * static_cast<float>(character) + 1); };
    // The last two arguments are the click count and whether shift is held.
    input().pressed(*name, at(1), 1, false);
    input().dragged(at(6));
    // The release also arrives as a tap, which must not collapse the selection the drag has just
    // made.
    input().tapped(name, at(6), Pointer::Mouse);
    EXPECT_EQ(name->selectedText(), "nn le") << "the release keeps what the drag selected";
    // The selection still starts where the drag began, at 1, and its other end moves from 6 to 9.
    input().pressed(*name, at(9), 1, true);
    EXPECT_EQ(name->selectedText(), "nn lee-2") << "shift+click stretches the selection";
    input().tapped(name, at(9), Pointer::Mouse);
    tap(at(2));
    EXPECT_FALSE(name->hasSelection()) << "a plain click ends it";
    struct Case {
        int character;
        const char* word;
    };
    // Letters and digits form words, while "-" and a space each stand alone. Character 11 lies
    // past the end of the text (202 against 198 units), and the last word is taken.
    for (const Case c : std::vector<Case>{{1, "ann"}, {5, "lee"}, {7, "-"}, {8, "2"}, {11, "x"}, {3, " "}}) {
        input().pressed(*name, intoText(*name, 18.f * static_cast<float>(c.character) + 4), 2, false);
        EXPECT_EQ(name->selectedText(), c.word) << "double click at character " << c.character;
    }
    password->setText("a b");
    // With the text hidden, the space is no boundary, so the double click takes all three
    // characters.
    input().pressed(*password, intoText(*password, 5), 2, false);
    EXPECT_EQ(password->selectedText(), "a b") << "a hidden password is one word";
}

// On a touch screen a finger held still selects the word under it; a short touch places the
// caret and a finger that moves away scrolls instead.
TEST_F(InputFieldTest, AFingerHeldOnAWordSelectsIt) {
    name->setText("ann lee-2 x");
    auto at = [&](int character) { return intoText(*name, 18.f * static_cast<float>(character) + 4); };
    auto touch = [&](Vec2 down, double seconds, Vec2 up) {
        ScreenGeometry::pointerDown(device, down, Pointer::Touch);
        // Device time passes in slices of 0.1 s with pointerHeld() after each, so a long hold is
        // noticed while the finger is still at its starting point, before the move to `up`.
        for (double held = 0; held < seconds; held += 0.1) {
            device.runFor(0.1);
            ScreenGeometry::pointerHeld(device);
        }
        ScreenGeometry::pointerMoved(device, up);
        return ScreenGeometry::pointerUp(device, up, Pointer::Touch);
    };
    touch(at(5), 0.6, at(5));
    EXPECT_EQ(name->selectedText(), "lee");
    EXPECT_EQ(input().focused(), name);
    EXPECT_TRUE(input().keyboardWanted()) << "the finger's focus brings the keyboard";
    // The hold selects "ann", and the move then stretches it from the start of that word, not from
    // the character first touched.
    touch(at(1), 0.6, at(6));
    EXPECT_EQ(name->selectedText(), "ann le") << "moving after the hold grows the selection";

    // 0.2 s is too short to count as a hold, so the touch ends the selection left by the one
    // before.
    touch(at(2), 0.2, at(2));
    EXPECT_FALSE(name->hasSelection()) << "a short touch places the caret";
    touch(at(1), 0.6, {at(1).x, at(1).y + 3 * ScreenGeometry::kDragStart});
    EXPECT_FALSE(name->hasSelection()) << "a finger held after a drag began selects nothing";
}

TEST_F(InputFieldTest, TheCaretBlinksInTheDeviceClockAndShowsAgainOnEachKey) {
    EXPECT_FALSE(name->caretShown()) << "no caret out of focus";
    type(*name, "ab");
    const double blink = InputField::kBlinkSeconds;
    std::vector<bool> seen;
    // Samples fall at 0.5, 1.5, 2.5 and 3.5 phases, away from the moments of change, so rounding
    // in the clock cannot tip a result.
    device.runFor(blink / 2);  // halfway through each phase
    for (int i = 0; i < 4; ++i) {
        seen.push_back(name->caretShown());
        device.runFor(blink);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    // The loop ends at 4.5 phases with the caret shown; one more phase hides it, so the next check
    // can see the key bring it back.
    device.runFor(blink);
    ASSERT_FALSE(name->caretShown());
    input().press(Key::Left);
    EXPECT_TRUE(name->caretShown()) << "a caret move shows it at once";
    // The key restarted the blink, so one and a half phases later the caret is in the middle of a
    // hidden phase.
    device.runFor(blink * 1.5);
    ASSERT_FALSE(name->caretShown());
    input().typeText("c");
    EXPECT_TRUE(name->caretShown()) << "so does typing";
}

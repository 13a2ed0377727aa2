#pragma once
// The device's typing: which input field has the focus, and the keys, typed text, input
// method compositions and pastes that the window (or the automation driver) feeds to it.
// A focus placed by touch asks for the on-screen keyboard, as a phone's would.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Geometry.hpp"

namespace platform {

class Device;
class InputField;
class TextMeasure;

class TextInput {
public:
    enum class Key {
        Backspace,
        Delete,
        Left,
        Right,
        Home,
        End,
        Tab,
        BackTab,
        Enter,
        // With Shift: the caret moves and the selection follows it.
        SelectLeft,
        SelectRight,
        SelectHome,
        SelectEnd,
        SelectAll,
        // Through the device's Clipboard.
        Copy,
        Cut,
        Paste
    };
    enum class Pointer { Mouse, Touch };

    TextInput();
    ~TextInput();
    // The editing keys by the names the driver's scripts use: backspace, delete, left,
    // right, home, end, tab, backtab, enter, shift+left, shift+right, shift+home, shift+end,
    // ctrl+a, ctrl+c, ctrl+x, ctrl+v.
    static std::optional<Key> keyNamed(std::string_view name);
    // The device's service, knowing its device.
    static TextInput& of(Device& device);

    void setMeasure(std::shared_ptr<const TextMeasure> measure);
    const TextMeasure& measure() const { return *measure_; }

    InputField* focused() const { return focused_; }
    void focus(InputField* field, Pointer by = Pointer::Mouse);
    void clearFocus() { focus(nullptr); }
    // The field went away or out of sight.
    void forget(const InputField* field);
    // The on-screen keyboard should be up: a field was focused by touch and typing goes on.
    bool keyboardWanted() const { return focused_ && keyboardWanted_; }
    void dismissKeyboard() { keyboardWanted_ = false; }
    // Counts focus changes, so a keyboard can notice one.
    std::uint64_t focusChanges() const { return focusChanges_; }

    // Answers whether a focused field took it.
    bool typeText(std::string_view utf8);
    bool compose(std::string_view utf8);
    bool paste(std::string_view utf8) { return typeText(utf8); }
    // Tab and BackTab go round the fields in sight; Enter submits or moves to the next one.
    bool press(Key key);
    // The done key of an on-screen keyboard: the next field, or the keyboard goes away
    // after the last one and the focus stays.
    void done();
    // The fields that can take the focus, in the order they are drawn.
    std::vector<InputField*> fieldsInOrder() const;

    // A tap at a reference-screen point that landed on `field` or, when null, elsewhere.
    void tapped(InputField* field, Vec2 screenPoint, Pointer by);
    // Selecting with a mouse: the button went down on `field` (the tap comes when it goes up):
    // the caret goes there (with `extend`, Shift held, the selection runs to it) and a double
    // click selects the word; a drag with the button held selects up to the pointer.
    void pressed(InputField& field, Vec2 screenPoint, int clicks, bool extend);
    void dragged(Vec2 screenPoint);

private:
    // Moves by `step` through the fields in sight; answers false past either end without `wrap`.
    bool moveFocus(int step, bool wrap);

    Device* device_ = nullptr;
    std::shared_ptr<const TextMeasure> measure_;
    InputField* focused_ = nullptr;
    bool keyboardWanted_ = false;
    InputField* pressedField_ = nullptr;  // under a mouse button held since it went down there
    std::uint64_t focusChanges_ = 0;
};

}  // namespace platform

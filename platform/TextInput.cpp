/*
 * Sends typed text, compositions, editing keys and pointer events to the one field that has the
 * focus; the field does the editing itself. Taps, presses and key moves change the focus through
 * focus(), while forget() only drops it. The field pointers are not owned, so a field that goes
 * away has to be passed to forget(). A mouse selection runs through pressed(), dragged() and then
 * tapped(), joined by pressedField_.
 */
#include "platform/TextInput.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Clipboard.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/TextMeasure.hpp"

namespace platform {

// A fixed-width measure is in place from the start, so measure() has something to dereference
// before setMeasure() is called.
TextInput::TextInput() : measure_(std::make_shared<FixedWidthMeasure>()) {}

TextInput::~TextInput() = default;

std::optional<TextInput::Key> TextInput::keyNamed(std::string_view name) {
    constexpr std::pair<std::string_view, Key> kNames[] = {{"backspace", Key::Backspace},
                                                           {"delete", Key::Delete},
                                                           {"left", Key::Left},
                                                           {"right", Key::Right},
                                                           {"home", Key::Home},
                                                           {"end", Key::End},
                                                           {"tab", Key::Tab},
                                                           {"backtab", Key::BackTab},
                                                           {"enter", Key::Enter},
                                                           {"shift+left", Key::SelectLeft},
                                                           {"shift+right", Key::SelectRight},
                                                           {"shift+home", Key::SelectHome},
                                                           {"shift+end", Key::SelectEnd},
                                                           {"ctrl+a", Key::SelectAll},
                                                           {"ctrl+c", Key::Copy},
                                                           {"ctrl+x", Key::Cut},
                                                           {"ctrl+v", Key::Paste}};
    for (const auto& [n, key] : kNames)
        if (n == name) return key;
    return std::nullopt;
}

TextInput& TextInput::of(Device& device) {
    auto& input = device.service<TextInput>();
    // Without device_, fieldsInOrder() finds nothing and Tab could not pick a first field.
    input.device_ = &device;
    return input;
}

void TextInput::setMeasure(std::shared_ptr<const TextMeasure> measure) {
    // A null measure is ignored and the current one stays, because measure() dereferences it
    // unchecked.
    if (measure) measure_ = std::move(measure);
}

void TextInput::focus(InputField* field, Pointer by) {
    if (field && !field->canFocus()) field = nullptr;
    if (field) device_ = &field->device();
    // Touch raises the keyboard; any other focus keeps it up only if it was already up for a
    // focused field, and a null field lowers it. This comes before the early return so that
    // touching a field already focused by mouse still raises it.
    keyboardWanted_ = field && (by == Pointer::Touch || (keyboardWanted_ && focused_));
    if (field == focused_) return;
    if (focused_) {
        focused_->compose({});
        focused_->showStart();
    }
    focused_ = field;
    if (field) field->showCaret();
    // Reached only on a real change: focusing the same field again returned above.
    ++focusChanges_;
}

// Only compares the pointer and never calls into the field, so it can run while the field is being
// destroyed.
void TextInput::forget(const InputField* field) {
    if (field == pressedField_) pressedField_ = nullptr;
    if (field != focused_) return;
    focused_ = nullptr;
    keyboardWanted_ = false;
    ++focusChanges_;
}

bool TextInput::typeText(std::string_view utf8) {
    if (!focused_) return false;
    focused_->insert(utf8);
    return true;
}

bool TextInput::compose(std::string_view utf8) {
    if (!focused_) return false;
    focused_->compose(utf8);
    return true;
}

bool TextInput::press(Key key) {
    // Handled before the focus check, so that Tab can enter the fields when none has the focus.
    if (key == Key::Tab || key == Key::BackTab) return moveFocus(key == Key::Tab ? 1 : -1, true);
    if (!focused_) return false;
    InputField& field = *focused_;
    switch (key) {
        case Key::Backspace: field.backspace(); break;
        case Key::Delete: field.deleteForward(); break;
        case Key::Left: field.moveCaret(-1); break;
        case Key::Right: field.moveCaret(1); break;
        case Key::Home: field.home(); break;
        case Key::End: field.end(); break;
        case Key::SelectLeft: field.moveCaret(-1, true); break;
        case Key::SelectRight: field.moveCaret(1, true); break;
        case Key::SelectHome: field.home(true); break;
        case Key::SelectEnd: field.end(true); break;
        case Key::SelectAll: field.selectAll(); break;
        case Key::Copy:
        case Key::Cut:
            // A hidden password is never copied; nothing selected leaves the clipboard alone.
            if (const std::string taken = field.copyableText(); !taken.empty()) {
                device_->service<Clipboard>().setText(taken);
                // Cut deletes only what has just reached the clipboard; with nothing copyable the
                // selection stays.
                if (key == Key::Cut) field.deleteSelection();
            }
            break;
        case Key::Paste: field.insert(device_->service<Clipboard>().text()); break;
        case Key::Enter:
            // Without submit listeners Enter acts as "next"; on the last field it does nothing, as
            // there is no wrap.
            if (field.hasSubmitListeners())
                field.submit();
            else
                moveFocus(1, false);
            break;
        case Key::Tab:
        case Key::BackTab: break;
    }
    // True means a field was there to take the key, even if nothing changed.
    return true;
}

void TextInput::done() {
    if (!moveFocus(1, false)) dismissKeyboard();
}

std::vector<InputField*> TextInput::fieldsInOrder() const {
    std::vector<InputField*> fields;
    if (!device_) return fields;
    for (SceneObject* root : device_->roots()) root->collectInChildren<InputField>(fields);
    std::erase_if(fields, [](InputField* f) { return !f->canFocus(); });
    return fields;
}

bool TextInput::moveFocus(int step, bool wrap) {
    const auto fields = fieldsInOrder();
    if (fields.empty()) return false;
    const auto at = std::find(fields.begin(), fields.end(), focused_);
    const auto count = static_cast<long>(fields.size());
    // With no focused field in the list, the start lies just outside it: of 3 fields, step 1 goes
    // from -1 to 0 and step -1 from 3 to 2.
    long index = at == fields.end() ? (step > 0 ? -1 : count) : at - fields.begin();
    index += step;
    if (index < 0 || index >= count) {
        if (!wrap) return false;
        // Adding count first keeps the remainder from being negative: of 3 fields, -1 becomes 2
        // and 3 becomes 0.
        index = (index + count) % count;
    }
    InputField* next = fields[static_cast<std::size_t>(index)];
    // Passing Touch while the keyboard is up keeps it up for the next field; once dismissed, it
    // stays down.
    focus(next, keyboardWanted_ ? Pointer::Touch : Pointer::Mouse);
    next->end();
    return true;
}

void TextInput::tapped(InputField* field, Vec2 screenPoint, Pointer by) {
    // Cleared on each release, so a later drag selects nothing and a later tap is not taken for
    // the end of this press.
    InputField* const pressed = std::exchange(pressedField_, nullptr);
    if (!field || !field->canFocus()) {
        clearFocus();
        return;
    }
    focus(field, by);
    // The press already placed the caret or made the selection the release must keep.
    if (field == pressed) return;
    field->tapAt(screenPoint);
}

void TextInput::pressed(InputField& field, Vec2 screenPoint, int clicks, bool extend) {
    pressedField_ = nullptr;
    // A press on a password's eye is left to tapped(), which then finds no pressed field and
    // passes the point to tapAt().
    if (!field.canFocus() || (field.isPassword() && field.eyeArea().contains(screenPoint))) return;
    // Read before focus() changes it: Shift extends a selection only from a caret that was already
    // in this field.
    const bool wasFocused = focused_ == &field;
    focus(&field);
    if (clicks >= 2)
        field.selectWordAt(screenPoint);
    else
        field.placeCaretAt(screenPoint, extend && wasFocused);
    pressedField_ = &field;
}

void TextInput::dragged(Vec2 screenPoint) {
    // The focus may have moved while the button was held, for example by Tab; the drag must not
    // then select in the old field.
    if (pressedField_ && pressedField_ == focused_) pressedField_->placeCaretAt(screenPoint, true);
}

}  // namespace platform

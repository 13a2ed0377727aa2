#include "platform/TextInput.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/TextMeasure.hpp"

namespace platform {

TextInput::TextInput() : measure_(std::make_shared<FixedWidthMeasure>()) {}

TextInput::~TextInput() = default;

std::optional<TextInput::Key> TextInput::keyNamed(std::string_view name) {
    constexpr std::pair<std::string_view, Key> kNames[] = {
        {"backspace", Key::Backspace}, {"delete", Key::Delete}, {"left", Key::Left},      {"right", Key::Right},
        {"home", Key::Home},           {"end", Key::End},       {"tab", Key::Tab},        {"backtab", Key::BackTab},
        {"enter", Key::Enter}};
    for (const auto& [n, key] : kNames)
        if (n == name) return key;
    return std::nullopt;
}

TextInput& TextInput::of(Device& device) {
    auto& input = device.service<TextInput>();
    input.device_ = &device;
    return input;
}

void TextInput::setMeasure(std::shared_ptr<const TextMeasure> measure) {
    if (measure) measure_ = std::move(measure);
}

void TextInput::focus(InputField* field, Pointer by) {
    if (field && !field->canFocus()) field = nullptr;
    if (field) device_ = &field->device();
    keyboardWanted_ = field && (by == Pointer::Touch || (keyboardWanted_ && focused_));
    if (field == focused_) return;
    if (focused_) {
        focused_->compose({});
        focused_->showStart();
    }
    focused_ = field;
    ++focusChanges_;
}

void TextInput::forget(const InputField* field) {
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
        case Key::Enter:
            if (field.hasSubmitListeners()) field.submit();
            else moveFocus(1, false);
            break;
        case Key::Tab:
        case Key::BackTab: break;
    }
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
    long index = at == fields.end() ? (step > 0 ? -1 : count) : at - fields.begin();
    index += step;
    if (index < 0 || index >= count) {
        if (!wrap) return false;
        index = (index + count) % count;
    }
    InputField* next = fields[static_cast<std::size_t>(index)];
    focus(next, keyboardWanted_ ? Pointer::Touch : Pointer::Mouse);
    next->end();
    return true;
}

void TextInput::tapped(InputField* field, Vec2 screenPoint, Pointer by) {
    if (!field || !field->canFocus()) {
        clearFocus();
        return;
    }
    focus(field, by);
    field->tapAt(screenPoint);
}

}  // namespace platform

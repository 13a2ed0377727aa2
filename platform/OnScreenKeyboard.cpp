#include "platform/OnScreenKeyboard.hpp"

#include <algorithm>
#include <vector>

#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "platform/Widgets.hpp"

namespace platform {

void OnScreenKeyboard::showLayout(Layout layout) {
    layout_ = layout;
    shown_ = true;
    show(letters, layout == Layout::Letters);
    show(capitals, layout == Layout::Capitals);
    show(symbols, layout == Layout::Symbols);
    show(closeButton, true);
    show(panel, true);
}

void OnScreenKeyboard::hide() {
    shown_ = false;
    for (SceneObject* o : {letters, capitals, symbols, closeButton, panel}) show(o, false);
    dropLift();
}

void OnScreenKeyboard::open(const InputField& field) {
    showLayout(field.content == InputField::Content::Number ? Layout::Symbols : Layout::Letters);
}

void OnScreenKeyboard::type(const std::string& text) { TextInput::of(device()).typeText(text); }

void OnScreenKeyboard::backspace() { TextInput::of(device()).press(TextInput::Key::Backspace); }

void OnScreenKeyboard::done() { TextInput::of(device()).done(); }

void OnScreenKeyboard::close() { TextInput::of(device()).dismissKeyboard(); }

// The keyboard follows the typing: up while a touch-focused field takes keys, the layout of
// each field it moves to, away when the typing ends.
void OnScreenKeyboard::onUpdate() {
    auto& input = TextInput::of(device());
    if (shown_ && device().service<Keyboard>().consume("back")) input.dismissKeyboard();
    InputField* field = input.keyboardWanted() ? input.focused() : nullptr;
    const bool focusMoved = input.focusChanges() != seenFocusChanges_;
    seenFocusChanges_ = input.focusChanges();
    if (!field) {
        if (shown_) hide();
        return;
    }
    if (!shown_ || focusMoved) open(*field);
    liftFor(field, focusMoved);
}

void OnScreenKeyboard::onDisable() {
    if (shown_) hide();
}

float OnScreenKeyboard::keyboardTop() const {
    return panel ? ScreenGeometry::rectOf(*panel).y : ScreenGeometry::kHeight;
}

// Moves the field's form (its ancestor among the keyboard's screen's children) up until the
// field clears the keyboard's top edge, and back when another form or none has the focus.
// While the same field keeps the focus a drag may move the form anywhere between its rest
// and its last field (OnScreenKeyboard::scrollBy).
void OnScreenKeyboard::liftFor(const InputField* field, bool focusMoved) {
    SceneObject* form = &field->object();
    while (form && form->parent() != &object()) form = form->parent();
    if (form != lifted_) dropLift();
    if (!form || !panel) return;  // a field of another screen: nothing of ours to move
    if (!focusMoved && form == lifted_) return;
    const ScreenRect rect = ScreenGeometry::rectOf(field->object());
    const float bottomUnlifted = rect.y + rect.h + liftedBy_;
    liftTo(*form, std::max(0.f, bottomUnlifted + kLiftMargin - keyboardTop()));
}

void OnScreenKeyboard::liftTo(SceneObject& form, float by) {
    if (&form != lifted_) dropLift();
    form.setLocalPosition(form.localPosition() + Vec2{0, by - liftedBy_});
    lifted_ = &form;
    liftedBy_ = by;
}

float OnScreenKeyboard::mostLift(const SceneObject& form) const {
    std::vector<InputField*> fields;
    form.collectInChildren<InputField>(fields);
    float lowest = 0;
    for (const InputField* f : fields) {
        if (!f->canFocus()) continue;
        const ScreenRect r = ScreenGeometry::rectOf(f->object());
        lowest = std::max(lowest, r.y + r.h + liftedBy_);
    }
    return std::max(0.f, lowest + kLiftMargin - keyboardTop());
}

bool OnScreenKeyboard::scrollsAt(Vec2 screenPoint) const { return shown_ && lifted_ && screenPoint.y < keyboardTop(); }

// Dragging the finger up (dy > 0) lifts the form further, down lowers it, never below where
// it rests nor higher than its last field needs.
void OnScreenKeyboard::scrollBy(float dy) {
    if (!lifted_) return;
    liftTo(*lifted_, std::clamp(liftedBy_ + dy, 0.f, std::max(liftedBy_, mostLift(*lifted_))));
}

void OnScreenKeyboard::dropLift() {
    if (lifted_) lifted_->setLocalPosition(lifted_->localPosition() - Vec2{0, liftedBy_});
    lifted_ = nullptr;
    liftedBy_ = 0;
}

}  // namespace platform

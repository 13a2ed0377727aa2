#include "platform/OnScreenKeyboard.hpp"

#include <algorithm>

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
    liftFor(field);
}

void OnScreenKeyboard::onDisable() {
    if (shown_) hide();
}

// Moves the field's form (its ancestor among the keyboard's screen's children) up until the field clears the
// keyboard's top edge, and back when another form or none has the focus.
void OnScreenKeyboard::liftFor(const InputField* field) {
    SceneObject* form = &field->object();
    while (form && form->parent() != &object()) form = form->parent();
    if (form != lifted_) dropLift();
    if (!form) return;  // a field of another screen: nothing of ours to move
    if (!panel) return;
    const float keyboardTop = ScreenGeometry::rectOf(*panel).y;
    const ScreenRect rect = ScreenGeometry::rectOf(field->object());
    const float bottomUnlifted = rect.y + rect.h + liftedBy_;
    const float wanted = std::max(0.f, bottomUnlifted + kLiftMargin - keyboardTop);
    if (wanted == liftedBy_) return;
    form->setLocalPosition(form->localPosition() + Vec2{0, wanted - liftedBy_});
    lifted_ = form;
    liftedBy_ = wanted;
}

void OnScreenKeyboard::dropLift() {
    if (lifted_) lifted_->setLocalPosition(lifted_->localPosition() - Vec2{0, liftedBy_});
    lifted_ = nullptr;
    liftedBy_ = 0;
}

}  // namespace platform

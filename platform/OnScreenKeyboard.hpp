#pragma once
// The game's own keyboard for touch screens: letter, capital and symbol layouts and a close
// button, shown while a field focused by touch is being typed into. Its keys type through
// the device's TextInput like any keyboard; number fields get the symbol layout; done moves
// to the next field and puts the keyboard away after the last; a tap outside a field or key
// and the back key close it. It sits on the screen's root object, before the screen's own
// components, so that it hears the back key first; while it is up, the form of the focused
// field (a child of that object) is lifted so that the field stays above the keyboard, and a
// drag above the keyboard moves the lifted form between its first field and its last, so
// that every field of it can be brought above the keyboard and tapped.
#include <cstdint>
#include <string>

#include "platform/Component.hpp"
#include "platform/Scrollable.hpp"

namespace platform {

class InputField;

class OnScreenKeyboard : public Component, public Scrollable {
public:
    enum class Layout { Letters, Capitals, Symbols };
    // Room kept between a lifted field and the keyboard.
    static constexpr float kLiftMargin = 40;

    // Set by the scene: the layouts, the close button, and the panel behind them, whose top
    // edge is the keyboard's top. Any may be absent.
    SceneObject* letters = nullptr;
    SceneObject* capitals = nullptr;
    SceneObject* symbols = nullptr;
    SceneObject* closeButton = nullptr;
    SceneObject* panel = nullptr;

    bool shown() const { return shown_; }
    Layout layout() const { return layout_; }
    void showLayout(Layout layout);

    // The keys.
    void type(const std::string& text);
    void backspace();
    void done();
    void close();
    // Shift: letters and capitals trade places.
    void shift() { showLayout(layout_ == Layout::Letters ? Layout::Capitals : Layout::Letters); }

    // The lifted form, and how far; a drag above the keyboard moves it.
    const SceneObject* liftedForm() const { return lifted_; }
    float liftedBy() const { return liftedBy_; }
    bool scrollsAt(Vec2 screenPoint) const override;
    void scrollBy(float dy) override;

protected:
    void onUpdate() override;
    void onDisable() override;
    bool wantsUpdate() const override { return true; }

private:
    void open(const InputField& field);
    void hide();
    void liftFor(const InputField* field, bool focusMoved);
    void liftTo(SceneObject& form, float by);
    void dropLift();
    float keyboardTop() const;
    // The most a form may be lifted: until its lowest field clears the keyboard.
    float mostLift(const SceneObject& form) const;

    bool shown_ = false;
    Layout layout_ = Layout::Letters;
    std::uint64_t seenFocusChanges_ = 0;
    SceneObject* lifted_ = nullptr;  // the form moved up, and by how much
    float liftedBy_ = 0;
};

}  // namespace platform

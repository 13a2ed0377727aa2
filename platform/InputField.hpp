#pragma once
// A one-line text field: its text, the caret, the composition an input method is building,
// the part of the text in view when it is longer than the field, and a password's hidden
// or shown state. Keys and taps reach it through the device's TextInput service; the
// renderer only draws what it answers.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"
#include "platform/ScreenGeometry.hpp"

namespace platform {

class TextMeasure;

class InputField : public Component {
public:
    enum class Content { Standard, Password, Number, Email };
    // Inner margin between the field's edge and its text.
    static constexpr float kPadding = 20;
    // A password field keeps this much of its right end for the show/hide eye.
    static constexpr float kEyeWidth = 84;
    static constexpr const char* kDot = "\u2022";
    // The caret shows for this long, then hides for as long; any edit or caret move shows it again.
    static constexpr double kBlinkSeconds = 0.53;

    Content content = Content::Standard;
    std::size_t characterLimit = 0;  // in characters; 0: no limit
    std::string placeholder;         // shown, greyed, while the field is empty
    float fontSize = 36;
    Colour colour{0, 0, 0, 1};
    Colour placeholderColour{0.45f, 0.45f, 0.5f, 1};
    bool interactable = true;

    const std::string& text() const { return text_; }
    // Replaces the text (kept to what the field accepts) and puts the caret at its end.
    void setText(std::string_view text);
    // Byte offset of the caret in text().
    std::size_t caret() const { return caret_; }
    const std::string& composition() const { return composition_; }
    // The selection runs between the anchor and the caret (byte offsets); empty when they meet.
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const;
    // What copy and cut take: the selection, but nothing of a hidden password.
    std::string copyableText() const;
    void selectAll();
    // Whether the caret is drawn now: it blinks in the device's clock while the field has the focus.
    bool caretShown() const;
    // Starts the caret's blink over, shown (a field that takes the focus).
    void showCaret();
    bool focused() const;
    bool canFocus() const { return interactable && isActiveAndEnabled(); }
    bool isPassword() const { return content == Content::Password; }
    bool revealed() const { return revealed_; }
    void setRevealed(bool revealed);

    // What is drawn: the text (dots for a hidden password) with the composition at the caret.
    std::string shownText() const;
    // Byte offset in shownText() where the caret is drawn.
    std::size_t shownCaret() const;
    // Byte offset in shownText() of a text offset outside the composition.
    std::size_t shownOffset(std::size_t textOffset) const;
    // How far the shown text is moved left so that the caret stays inside the field.
    float scroll() const { return scroll_; }
    // Where the text goes and where the eye sits, on the reference screen.
    ScreenRect textArea() const;
    ScreenRect eyeArea() const;

    // Editing, as the TextInput service does it for the focused field. Typing, Backspace and
    // Delete replace a selection; a move with `extend` grows or shrinks it, one without ends it.
    void insert(std::string_view utf8);
    void compose(std::string_view utf8);
    void backspace();
    void deleteForward();
    // Removes the selection; answers whether there was one.
    bool deleteSelection();
    void moveCaret(int characters, bool extend = false);
    void home(bool extend = false);
    void end(bool extend = false);
    // Out of focus a long text shows its start; the caret keeps its place.
    void showStart() { scroll_ = 0; }
    // Puts the caret at the character edge nearest to a reference-screen point.
    void placeCaretAt(Vec2 screenPoint, bool extend = false);
    // A tap on the field: the eye of a password toggles it, anywhere else places the caret.
    void tapAt(Vec2 screenPoint, bool extend = false);
    // A double click: the word under the point (a run of letters and digits, or of other
    // characters but spaces); a hidden password is selected whole.
    void selectWordAt(Vec2 screenPoint);

    // Enter in this field runs the submit listeners; without any it moves to the next field.
    void addSubmitListener(std::function<void()> listener) { submitListeners_.push_back(std::move(listener)); }
    bool hasSubmitListeners() const { return !submitListeners_.empty(); }
    void submit();
    void addChangeListener(std::function<void(const std::string&)> listener) {
        changeListeners_.push_back(std::move(listener));
    }

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    std::string accepted(std::string_view utf8) const;
    std::size_t caretAt(Vec2 screenPoint) const;
    void caretMoved(bool extend);
    void changed();
    void fitScroll();
    const TextMeasure& measure() const;

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    double caretSince_ = 0;  // device time of the last edit or caret move
    std::string composition_;
    bool revealed_ = false;
    float scroll_ = 0;
    std::vector<std::function<void()>> submitListeners_;
    std::vector<std::function<void(const std::string&)>> changeListeners_;
};

}  // namespace platform

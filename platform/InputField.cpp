/*
 * Edits one line of UTF-8 text with a caret, a selection, an uncommitted composition and a
 * sideways scroll. `caret_` and `anchor_` are byte offsets into `text_`, and the selection lies
 * between them. New text is filtered by `accepted`; an edit then moves the caret, settles the
 * anchor in `caretMoved` and ends in `changed`, which refits the scroll and tells the listeners.
 * Measuring and hit tests work on `shownText`, which may be dots, so offsets pass through
 * `shownOffset` first. Focus is held by the device's `TextInput`.
 */
#include "platform/InputField.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/TextInput.hpp"
#include "platform/TextMeasure.hpp"
#include "platform/Utf8.hpp"

namespace platform {

namespace {
bool isDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

// Words for a double click: letters and digits (any character beyond ASCII counts as a
// letter), or runs of punctuation; spaces part them.
enum class CharKind { Space, Word, Other };
CharKind kindOf(std::string_view c) {
    if (c == " ") return CharKind::Space;
    const auto b = static_cast<unsigned char>(c.front());
    if (b >= 0x80 || std::isalnum(b)) return CharKind::Word;
    return CharKind::Other;
}
}  // namespace

bool InputField::focused() const {
    const auto* input = device().findService<TextInput>();
    return input && input->focused() == this;
}

void InputField::setText(std::string_view text) {
    // Emptied first, because `accepted` counts what `text_` holds against the limit.
    text_.clear();
    composition_.clear();
    text_ = accepted(text);
    caret_ = text_.size();
    caretMoved(false);
    changed();
}

std::string InputField::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

std::string InputField::copyableText() const { return isPassword() && !revealed_ ? std::string() : selectedText(); }

void InputField::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
    caretMoved(true);
}

bool InputField::caretShown() const {
    if (!focused()) return false;
    const double since = std::max(0.0, device().time() - caretSince_);
    // Shown for the first half of each period: with a blink of 0.5 s, 1.2 s after the last move
    // leaves 0.2, so it shows.
    return std::fmod(since, 2 * kBlinkSeconds) < kBlinkSeconds;
}

bool InputField::deleteSelection() {
    if (!hasSelection()) return false;
    const std::size_t from = selectionStart();
    text_.erase(from, selectionEnd() - from);
    caret_ = from;
    caretMoved(false);
    changed();
    return true;
}

// Every caret move shows the caret again; without `extend` the selection ends there.
void InputField::caretMoved(bool extend) {
    if (!extend) anchor_ = caret_;
    caretSince_ = isActiveAndEnabled() ? device().time() : 0;
}

void InputField::setRevealed(bool revealed) {
    revealed_ = revealed;
    // Dots and letters differ in width, so the old scroll may no longer fit.
    fitScroll();
}

// Keeps what the field's content allows, up to its length limit from where the caret is.
std::string InputField::accepted(std::string_view utf8) const {
    const std::string line = utf8::singleLine(utf8);
    std::size_t room = SIZE_MAX;
    if (characterLimit > 0) {
        const std::size_t used = utf8::codePoints(text_);
        room = used >= characterLimit ? 0 : characterLimit - used;
    }
    std::string out;
    for (std::size_t i = 0; i < line.size() && room > 0;) {
        const std::size_t n = utf8::next(line, i) - i;
        const std::string_view c(line.data() + i, n);
        i += n;
        if (content == Content::Number && !isDigit(c)) continue;
        if (content == Content::Email && c == " ") continue;
        out.append(c);
        // Refused characters use no room: a number field with limit 4 holding "12" turns "3a45"
        // into "34".
        --room;
    }
    return out;
}

void InputField::insert(std::string_view utf8) {
    composition_.clear();
    // What replaces a selection is measured against the length limit without it; text the
    // field refuses leaves the selection as it was.
    std::string kept = text_;
    kept.erase(selectionStart(), selectionEnd() - selectionStart());
    std::swap(text_, kept);
    // `accepted` reads `text_`, hence the swaps. With limit 5 and "ell" selected in "hello", "ho"
    // leaves room for three, so "abcd" gives "habco".
    const std::string added = accepted(utf8);
    std::swap(text_, kept);
    if (added.empty()) {
        fitScroll();
        return;
    }
    if (hasSelection()) {
        // `deleteSelection` is not used here, as listeners would then hear of two changes.
        text_ = std::move(kept);
        caret_ = selectionStart();
    }
    text_.insert(caret_, added);
    caret_ += added.size();
    caretMoved(false);
    changed();
}

void InputField::compose(std::string_view utf8) {
    // Kept out of `text_`, so neither the length limit nor the content rule applies until text is
    // inserted.
    composition_ = utf8::singleLine(utf8);
    if (!composition_.empty()) deleteSelection();
    caretMoved(false);
    fitScroll();
}

void InputField::backspace() {
    if (deleteSelection() || caret_ == 0) return;
    const std::size_t from = utf8::previous(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    caretMoved(false);
    changed();
}

void InputField::deleteForward() {
    if (deleteSelection() || caret_ >= text_.size()) return;
    // The caret keeps its offset, as the following text moves up to it.
    text_.erase(caret_, utf8::next(text_, caret_) - caret_);
    caretMoved(false);
    changed();
}

// Left or Right with a selection and no Shift goes to the selection's edge on that side.
void InputField::moveCaret(int characters, bool extend) {
    if (hasSelection() && !extend && characters != 0) {
        // The count is ignored here: with "ell" selected in "hello", Left goes to offset 1 and
        // Right to 4.
        caret_ = characters < 0 ? selectionStart() : selectionEnd();
    } else {
        for (; characters > 0; --characters) caret_ = utf8::next(text_, caret_);
        for (; characters < 0; ++characters) caret_ = utf8::previous(text_, caret_);
    }
    caretMoved(extend);
    fitScroll();
}

void InputField::home(bool extend) {
    caret_ = 0;
    caretMoved(extend);
    fitScroll();
}

void InputField::end(bool extend) {
    caret_ = text_.size();
    caretMoved(extend);
    fitScroll();
}

std::string InputField::shownText() const {
    std::string shown;
    if (isPassword() && !revealed_) {
        // One dot per code point, whatever its length in bytes, the composition included.
        for (std::size_t i = 0, n = utf8::codePoints(text_) + utf8::codePoints(composition_); i < n; ++i) shown += kDot;
        return shown;
    }
    shown = text_;
    shown.insert(caret_, composition_);
    return shown;
}

// Turns an offset in `text_` into one in `shownText`: in a masked "é1", offset 2 becomes the
// length of one dot. The composition is not counted, so with one present this holds only up to the
// caret.
std::size_t InputField::shownOffset(std::size_t textOffset) const {
    if (isPassword() && !revealed_)
        return utf8::codePoints(std::string_view(text_).substr(0, textOffset)) * std::string_view(kDot).size();
    return textOffset;
}

std::size_t InputField::shownCaret() const {
    const std::size_t before = shownOffset(caret_);
    if (isPassword() && !revealed_) return before + utf8::codePoints(composition_) * std::string_view(kDot).size();
    return before + composition_.size();
}

ScreenRect InputField::textArea() const {
    ScreenRect r = ScreenGeometry::rectOf(object());
    r.x += kPadding;
    r.w = std::max(0.f, r.w - 2 * kPadding - (isPassword() ? kEyeWidth : 0));
    return r;
}

ScreenRect InputField::eyeArea() const {
    if (!isPassword()) return {};
    const ScreenRect r = ScreenGeometry::rectOf(object());
    return {r.x + r.w - kEyeWidth, r.y, kEyeWidth, r.h};
}

void InputField::placeCaretAt(Vec2 screenPoint, bool extend) {
    // Must go before `caretAt`, which measures the shown text by offsets that leave the
    // composition out.
    composition_.clear();
    caret_ = caretAt(screenPoint);
    caretMoved(extend);
    fitScroll();
}

void InputField::selectWordAt(Vec2 screenPoint) {
    composition_.clear();
    // Word edges would reveal where a hidden password has spaces or punctuation.
    if (isPassword() && !revealed_) {
        selectAll();
        return;
    }
    const std::size_t at = caretAt(screenPoint);
    // The character to the right of the edge, or to its left at the end of the text.
    const std::size_t probe = at < text_.size() ? at : utf8::previous(text_, at);
    if (probe >= text_.size()) return;
    auto charAt = [&](std::size_t i) { return std::string_view(text_).substr(i, utf8::next(text_, i) - i); };
    const CharKind kind = kindOf(charAt(probe));
    // Grows both ways over characters of the same kind: offset 1 in "foo, bar" selects "foo",
    // offset 3 only the comma.
    std::size_t from = probe, to = utf8::next(text_, probe);
    while (from > 0 && kindOf(charAt(utf8::previous(text_, from))) == kind) from = utf8::previous(text_, from);
    while (to < text_.size() && kindOf(charAt(to)) == kind) to = utf8::next(text_, to);
    anchor_ = from;
    caret_ = to;
    caretMoved(true);
    fitScroll();
}

std::size_t InputField::caretAt(Vec2 screenPoint) const {
    // Screen to text coordinates: an area at 100, a scroll of 30 and a tap at 150 give 80.
    const float x = screenPoint.x - textArea().x + scroll_;
    const std::string shown = shownText();
    const TextMeasure& m = measure();
    // The edge nearest to the point, walking the characters from the left.
    std::size_t best = 0;
    float bestDistance = std::abs(x);
    for (std::size_t i = 0; i < text_.size();) {
        i = utf8::next(text_, i);
        const float d = std::abs(x - m.width(std::string_view(shown).substr(0, shownOffset(i)), fontSize));
        // Strictly less, so a tap halfway between two edges takes the left one.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void InputField::tapAt(Vec2 screenPoint, bool extend) {
    if (isPassword() && eyeArea().contains(screenPoint)) {
        setRevealed(!revealed_);
        return;
    }
    placeCaretAt(screenPoint, extend);
}

void InputField::showCaret() { caretSince_ = device().time(); }

void InputField::submit() {
    auto listeners = submitListeners_;  // a listener may hide the field or replace the listeners
    for (auto& l : listeners) l();
}

void InputField::onDisable() {
    // `TextInput` may hold this field as the focused one, so it must let go before the field is
    // gone.
    if (auto* input = device().findService<TextInput>()) input->forget(this);
}

void InputField::onDestroy() { onDisable(); }

void InputField::changed() {
    fitScroll();
    // Copied, since a listener may replace the list; one that calls `setText` comes back through
    // here before the rest are called.
    auto listeners = changeListeners_;
    for (auto& l : listeners) l(text_);
}

// The caret stays in view, and no empty room opens on the right while text is cut off on
// the left.
void InputField::fitScroll() {
    const float visible = textArea().w;
    const std::string shown = shownText();
    const TextMeasure& m = measure();
    const float whole = m.width(shown, fontSize);
    if (whole <= visible) {
        scroll_ = 0;
        return;
    }
    const float caretX = m.width(std::string_view(shown).substr(0, shownCaret()), fontSize);
    // With 100 visible and the caret at 180, a scroll of 0 becomes 80.
    if (caretX - scroll_ > visible) scroll_ = caretX - visible;
    if (caretX < scroll_) scroll_ = caretX;
    // The early return leaves `whole` above `visible`, so the bounds are in order. A text
    // shortened to 150 with 100 visible pulls a scroll of 80 back to 50.
    scroll_ = std::clamp(scroll_, 0.f, whole - visible);
}

const TextMeasure& InputField::measure() const { return TextInput::of(device()).measure(); }

}  // namespace platform

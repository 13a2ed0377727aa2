/*
 * Fills one set of labels and buttons as a plain message or as a question, then brings the object
 * to the front. `show` and `ask` set the action, the button and the layout first and share `open`
 * for the rest; `close` drops the action as it hides the dialog.
 */
#include "platform/Dialog.hpp"

#include <utility>

#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace platform {

namespace {

Colour inkOf(Dialog::Tone tone) {
    switch (tone) {
        case Dialog::Tone::Success: return Dialog::kSuccessInk;
        case Dialog::Tone::Error: return Dialog::kErrorInk;
        case Dialog::Tone::Info: break;
    }
    return Dialog::kInfoInk;
}

// `text` returns a reference, so without a label it needs a string that outlives the call.
const std::string kNothing;

}  // namespace

void Dialog::write(Text* label, std::string_view text, Tone tone) {
    if (!label) return;
    label->text = std::string(text);
    label->colour = inkOf(tone);
}

void Dialog::open(std::string_view text, Tone tone, std::string_view closeText) {
    write(message, text, tone);
    setText(closeCaption, closeText);
    // Shown again so that it becomes the newest panel, above any other.
    object().setActive(false);
    object().setActive(true);
    object().setAsLastSibling();
}

void Dialog::show(std::string_view text, Tone tone) {
    // Drops the action of an earlier question, so `act` cannot run it for this message.
    action_ = nullptr;
    platform::show(actionButton, false);
    if (onLayout) onLayout(false);
    open(text, tone, "OK");
}

void Dialog::ask(std::string_view text, std::string_view actionText, std::function<void()> action,
                 std::string_view closeText, Tone tone) {
    action_ = std::move(action);
    platform::show(actionButton, true);
    if (onLayout) onLayout(true);
    setText(actionCaption, actionText);
    open(text, tone, closeText);
}

void Dialog::close() {
    action_ = nullptr;
    object().setActive(false);
}

void Dialog::act() {
    // Taken out first because `close` clears `action_`. Run last, the action may open this dialog
    // again without the close hiding it.
    auto action = std::move(action_);
    close();
    if (action) action();
}

bool Dialog::shown() const { return object().activeInHierarchy(); }

const std::string& Dialog::text() const { return message ? message->text : kNothing; }

}  // namespace platform

#pragma once
// The one dialog of a screen: a message the player closes himself (it stays until then), or
// a question with an action button. The dialog's object carries a Panel, so the back key
// closes it, and a backdrop that takes the taps meant for what lies beneath.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

class SceneObject;
class Text;

class Dialog : public Component {
public:
    enum class Tone { Info, Success, Error };
    static constexpr Colour kInfoInk{1, 1, 1, 1};
    static constexpr Colour kSuccessInk{0.55f, 1, 0.6f, 1};
    static constexpr Colour kErrorInk{1, 0.5f, 0.5f, 1};

    // Set by the scene.
    Text* message = nullptr;
    SceneObject* actionButton = nullptr;
    Text* actionCaption = nullptr;
    Text* closeCaption = nullptr;
    // Places the buttons for a message (false) or a question (true).
    std::function<void(bool withAction)> onLayout;

    // Writes a message into a label in the ink of its tone: the dialog's own, or one a screen
    // keeps beside the fields it concerns, so that both read alike.
    static void write(Text* label, std::string_view text, Tone tone);

    void show(std::string_view text, Tone tone = Tone::Info);
    // A message with a second button that runs `action` and closes the dialog.
    void ask(std::string_view text, std::string_view actionText, std::function<void()> action,
             std::string_view closeText = "Cancel", Tone tone = Tone::Info);
    void close();
    // The action button's tap.
    void act();
    bool shown() const;
    const std::string& text() const;

private:
    void open(std::string_view text, Tone tone, std::string_view closeText);
    std::function<void()> action_;
};

}  // namespace platform

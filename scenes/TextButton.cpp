/*
 * Builds a fixed-size tappable picture with its caption in a child of the same size, so the text
 * has the whole button to lie across.
 */
#include "scenes/TextButton.hpp"

#include <utility>

#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

namespace scenes {

platform::SceneObject& TextButton::add(platform::SceneObject& parent, const std::string& name,
                                       const std::string& caption, platform::Vec2 position,
                                       std::function<void()> action) {
    auto& b = parent.addChild(name);
    b.transform().position = position;
    b.transform().size = kSize;
    b.addComponent<platform::Image>("chat_text_button");
    // The action is moved into the listener, so whatever it captures must stay valid while the
    // button can be tapped.
    auto& button = b.addComponent<platform::Button>();
    button.addListener(std::move(action));
    button.dimsWhenDisabled = true;
    auto& label = b.addChild("Label");
    label.transform().size = kSize;
    label.addComponent<platform::Text>(caption);
    return b;
}

}  // namespace scenes

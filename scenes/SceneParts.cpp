/*
 * Builds the pieces of menu screens as named children of a parent, setting each child's position
 * and size and attaching its components. The class keeps no state: the scene tree holds the
 * result, and the reference handed back lets the caller adjust it. Most helpers are layered, with
 * button adding a tap action to a picture, and icon and chip adding their own look to a button.
 * Call order matters, because pieces made earlier are drawn beneath later ones.
 */
#include "scenes/SceneParts.hpp"

#include <algorithm>
#include <utility>

#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/TextButton.hpp"

namespace scenes {

platform::Text& SceneParts::label(platform::SceneObject& parent, const std::string& name, platform::Vec2 at,
                                  platform::Vec2 size, const std::string& text, float fontSize,
                                  platform::Colour colour) {
    auto& o = parent.addChild(name);
    o.transform().position = at;
    o.transform().size = size;
    auto& t = o.addComponent<platform::Text>(text);
    t.fontSize = fontSize;
    t.colour = colour;
    return t;
}

platform::SceneObject& SceneParts::picture(platform::SceneObject& parent, const std::string& name,
                                           const std::string& sprite, platform::Vec2 at, platform::Vec2 size) {
    auto& o = parent.addChild(name);
    o.transform().position = at;
    o.transform().size = size;
    o.addComponent<platform::Image>(sprite);
    return o;
}

platform::SceneObject& SceneParts::button(platform::SceneObject& parent, const std::string& name,
                                          const std::string& sprite, platform::Vec2 at, platform::Vec2 size,
                                          std::function<void()> action, const std::string& caption, float fontSize,
                                          platform::Colour colour) {
    // The caption becomes a child of the picture and takes its full size, so it lies across the
    // button and goes with it. With no caption there is no "Label" child, which leaves room for a
    // caller such as icon to place its own.
    auto& b = picture(parent, name, sprite, at, size);
    auto& button = b.addComponent<platform::Button>();
    button.addListener(std::move(action));
    button.dimsWhenDisabled = true;
    if (!caption.empty()) label(b, "Label", {0, 0}, size, caption, fontSize, colour);
    return b;
}

platform::SceneObject& SceneParts::icon(platform::SceneObject& parent, const std::string& name,
                                        const std::string& sprite, const std::string& caption, platform::Vec2 at,
                                        std::function<void()> action) {
    auto& b = button(parent, name, sprite, at, kIcon, std::move(action));
    // The caption's centre lies 120 / 2 + 22 = 82 units below the icon's centre. At 40 high it
    // spans 62 to 102 below, 2 units clear of the icon's edge at 60.
    label(b, "Caption", {0, -kIcon.y / 2 - 22}, {156, 40}, caption, 24);
    return b;
}

platform::SceneObject& SceneParts::logo(platform::SceneObject& parent, platform::Vec2 at) {
    auto& o = picture(parent, "Logo", "logo", at, {820, 360});
    label(o, "Name", {0, 0}, {720, 140}, "Pebblecourt", 96, kGold);
    return o;
}

platform::SceneObject& SceneParts::box(platform::SceneObject& panel, const std::string& title, platform::Vec2 size) {
    // Box, ribbon and title are siblings under the panel, made in drawing order: making the ribbon
    // or title before the box would hide them behind it. The default height of 1300 puts the title
    // at 650 - 95 = 555.
    auto& b = picture(panel, "Box", "screen_panel", {0, 0}, size);
    const float titleY = size.y / 2 - kTitleBelowTop;
    titleRibbon(panel, {0, titleY}, size.x);
    label(panel, "Title", {0, titleY}, {600, 90}, title, 52);
    return b;
}

platform::SceneObject& SceneParts::titleRibbon(platform::SceneObject& parent, platform::Vec2 titleCentre,
                                               float boxWidth) {
    // The picture is 700 x 140 around a 680 x 110 banner whose middle lies 5 units above its own.
    const float k = std::min(1.f, boxWidth / 980.f);
    // Only the width follows k: a box 960 wide gives k of about 0.98 and a ribbon about 686 wide,
    // while from 980 up it stays 700. Moving the picture 5 units down brings the banner's middle
    // onto the title.
    return picture(parent, "Ribbon", "title_ribbon", {titleCentre.x, titleCentre.y - 5}, {700 * k, 140});
}

void SceneParts::closeButton(platform::SceneObject& panel, platform::Vec2 at) {
    // The action holds a reference to the panel, so the panel must live as long as the button can
    // be tapped. Closing only deactivates it, and the same panel can be shown again.
    TextButton::add(panel, "Close", "Close", at, [&panel] { panel.setActive(false); });
}

platform::Image& SceneParts::chip(platform::SceneObject& parent, const std::string& name, const std::string& caption,
                                  platform::Vec2 at, std::function<void()> action) {
    auto& b = button(parent, name, "chip", at, kChip, std::move(action), caption, 36, kInk);
    // The lookup is dereferenced unchecked because picture, called through button, has just
    // attached the Image.
    return *b.get<platform::Image>();
}

platform::InputField& SceneParts::inputField(platform::SceneObject& parent, const std::string& name,
                                             const std::string& caption, platform::Vec2 at, float width,
                                             platform::InputField::Content content) {
    constexpr float kBoxHeight = 84;
    constexpr std::size_t kLongestInput = 64;
    constexpr platform::Colour kCaptionInk{0.85f, 0.85f, 0.95f, 1};
    auto& box = parent.addChild(name);
    box.transform().position = at;
    box.transform().size = {width, kBoxHeight};
    box.addComponent<platform::Image>("input_field");  // first, so the text is drawn over it
    auto& input = box.addComponent<platform::InputField>();
    input.colour = {0, 0, 0, 1};
    input.content = content;
    input.characterLimit = kLongestInput;
    // The caption's centre is 84 / 2 + 18 = 60 above the box's centre. At 36 high its lower edge
    // is at 42, exactly the top of the box.
    label(box, "Caption", {0, kBoxHeight / 2 + 18}, {width, 36}, caption, 28, kCaptionInk);
    return input;
}

}  // namespace scenes

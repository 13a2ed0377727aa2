#pragma once
// Small pieces the menu screens are laid out from: labels, pictures, picture buttons with a
// caption, switch chips and input fields.
#include <functional>
#include <string>

#include "platform/Geometry.hpp"
#include "platform/InputField.hpp"

namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace scenes {

class SceneParts {
public:
    static constexpr platform::Colour kWhite{1, 1, 1, 1};
    static constexpr platform::Colour kGold{1, 0.85f, 0.3f, 1};
    static constexpr platform::Colour kInk{0.17f, 0.11f, 0.35f, 1};
    static constexpr platform::Vec2 kIcon{120, 120};
    static constexpr platform::Vec2 kChip{300, 92};
    static constexpr platform::Vec2 kPanelBox{960, 1300};

    static platform::Text& label(platform::SceneObject& parent, const std::string& name, platform::Vec2 at,
                                 platform::Vec2 size, const std::string& text, float fontSize = 36,
                                 platform::Colour colour = kWhite);
    static platform::SceneObject& picture(platform::SceneObject& parent, const std::string& name,
                                          const std::string& sprite, platform::Vec2 at, platform::Vec2 size);
    // A picture that is tapped; its caption (when given) lies across it.
    static platform::SceneObject& button(platform::SceneObject& parent, const std::string& name,
                                         const std::string& sprite, platform::Vec2 at, platform::Vec2 size,
                                         std::function<void()> action, const std::string& caption = {},
                                         float fontSize = 40, platform::Colour colour = kWhite);
    // A round picture button with its caption beneath.
    static platform::SceneObject& icon(platform::SceneObject& parent, const std::string& name,
                                       const std::string& sprite, const std::string& caption, platform::Vec2 at,
                                       std::function<void()> action);
    // The game's name on its plate.
    static platform::SceneObject& logo(platform::SceneObject& parent, platform::Vec2 at);
    // How far a box's title sits below its top edge, whatever the box's height.
    static constexpr float kTitleBelowTop = 95;
    // The banner a title is written on, at its own proportions over a box `boxWidth` wide.
    static platform::SceneObject& titleRibbon(platform::SceneObject& parent, platform::Vec2 titleCentre,
                                              float boxWidth);
    // A panel's box with its title; made first, so drawn beneath the rest of the panel.
    static platform::SceneObject& box(platform::SceneObject& panel, const std::string& title,
                                      platform::Vec2 size = kPanelBox);
    // The button that hides `panel`.
    static void closeButton(platform::SceneObject& panel, platform::Vec2 at);
    // A white chip the screen tints when chosen; answers its picture.
    static platform::Image& chip(platform::SceneObject& parent, const std::string& name, const std::string& caption,
                                 platform::Vec2 at, std::function<void()> action);
    // A white box to type into, its caption just above it; at most 64 characters.
    static platform::InputField& inputField(
        platform::SceneObject& parent, const std::string& name, const std::string& caption, platform::Vec2 at,
        float width, platform::InputField::Content content = platform::InputField::Content::Standard);
};

}  // namespace scenes
